#pragma once
// The one list of the configuration tables, in the order the game loads them. Everything that
// walks the tables derives from it: the members and load order of Tables, the loader, tbgen's
// compiler and checker, tbdump and the JSON form. An entry R names a record type R (with
// kTableName "tb<r>", R in lower case, which is also the name of the table file and of its
// source data/tables/tb<r>.tsv) and its table type TbR, a member of Tables of the same name.
//
// Adding a table: its source in data/tables/, its record and table types (a KeyedTable of the
// record, or a single-row table like TbGlobalSetting), then one include and one entry here.

#include "config/TbAge.h"
#include "config/TbChest.h"
#include "config/TbEquip.h"
#include "config/TbFood.h"
#include "config/TbGlobalSetting.h"
#include "config/TbLocalizationData.h"
#include "config/TbModule.h"

// X(R) for each record type R, in load order.
#define NOMLET_CONFIG_TABLES(X) \
    X(GlobalSetting)            \
    X(Age)                      \
    X(Chest)                    \
    X(Equip)                    \
    X(Food)                     \
    X(LocalizationData)         \
    X(Module)
