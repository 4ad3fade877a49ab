#pragma once
// Tables with a few localized texts for the localization tests.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigManager.h"

namespace nomlet::test {

inline void UseTexts(std::vector<std::pair<std::string, std::string>> texts) {
    auto tables = std::make_shared<Tables>();
    std::vector<LocalizationData> rows;
    for (const auto& [key, zh] : texts) {
        LocalizationData row;
        row.KEY = key; // views of `texts`, which Assign copies into the table
        row.ZH = zh;
        rows.push_back(row);
    }
    ASSERT_TRUE(tables->TbLocalizationData.Assign(std::move(rows)).ok());
    ConfigManager::SetTables(std::move(tables));
}

} // namespace nomlet::test
