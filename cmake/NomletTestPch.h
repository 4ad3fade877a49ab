// The test programs' common headers, compiled once per program.
#pragma once
#include "NomletPch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
