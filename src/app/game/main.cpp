#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Nomlet, an idle game about eating"};
    bool headless = false;
    app.add_flag("--headless", headless, "Run without a window or sound device, driven by a script");
    CLI11_PARSE(app, argc, argv);
    std::cout << "nomlet: the game loop is not wired yet\n";
    return 0;
}
