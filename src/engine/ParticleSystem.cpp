#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace nomlet {

void ParticleSystem::OnEnable() {
    if (playOnEnable) Emit(burstCount);
}

void ParticleSystem::Update() {
    Step(static_cast<float>(Engine::Current().Frame().DeltaTime()));
    // Nothing alive: nothing to step until the next burst.
    if (groups_.empty()) PauseUpdate();
}

void ParticleSystem::Emit(int count) {
    if (!pending_.empty()) CatchUp(); // the room left depends on who is still alive
    const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    const size_t room = cap - std::min(particles_.size(), cap);
    const size_t n = std::min(room, static_cast<size_t>(std::max(0, count)));
    if (n == 0) return;
    ResumeUpdate();
    particles_.reserve(cap);
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    // The ranges are the same for the whole burst; the draws per particle keep their order
    // (direction, speed, life, rotation, spin) so a seed gives the same particles.
    const float halfSpread = spread / 2;
    const float fastest = std::max(speedMin, speedMax);
    AgeGroup& born = groups_.emplace_back(AgeGroup{0, 0});
    for (size_t i = 0; i < n; ++i) {
        Particle& p = particles_.emplace_back();
        const float direction = (angle + random_.Range(-halfSpread, halfSpread)) * kDegrees;
        const float speed = random_.Range(speedMin, fastest);
        p.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
        p.lifeTime = std::max(0.01f, lifeTime * random_.Range(0.75f, 1.0f));
        p.rotation = random_.Range(0.0f, 360.0f);
        p.spin = random_.Range(-spinMax, spinMax);
        born.longest = std::max(born.longest, p.lifeTime);
    }
}

void ParticleSystem::Step(float seconds) {
    if (seconds <= 0 || groups_.empty()) return;
    pending_.push_back({seconds, gravity});
    std::erase_if(groups_, [seconds](AgeGroup& g) {
        g.age += seconds;
        return g.age >= g.longest;
    });
    if (groups_.empty()) {
        // Every particle has lived out its life: none is left to step.
        particles_.clear();
        pending_.clear();
    } else if (pending_.size() >= kMaxPending) {
        CatchUp(); // long lives: the list of steps stays short
    }
}

void ParticleSystem::CatchUp() const {
    // Each particle takes the steps it missed in order, and leaves at the step that ends its life
    // (the others keep their order), as if it had been stepped every frame.
    size_t kept = 0;
    for (Particle& p : particles_) {
        bool alive = true;
        for (const PendingStep& step : pending_) {
            const float s = step.seconds;
            p.age += s;
            p.velocity.y += step.gravity * s;
            p.position = p.position + p.velocity * s;
            p.rotation += p.spin * s;
            if (p.age >= p.lifeTime) {
                alive = false;
                break;
            }
        }
        if (alive) particles_[kept++] = p;
    }
    particles_.resize(kept);
    pending_.clear();
}

float ParticleSystem::ScaleOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifeTime, 0.0f, 1.0f);
    return startScale + (endScale - startScale) * t;
}

float ParticleSystem::AlphaOf(const Particle& p) const {
    if (!fade) return color.a;
    const float t = std::clamp(p.age / p.lifeTime, 0.0f, 1.0f);
    return color.a * (1 - t * t);
}

} // namespace nomlet
