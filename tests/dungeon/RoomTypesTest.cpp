/*
 * Checks that a room's open sides work as bits and that each combination gets the right name. L is
 * 1, D is 2, R is 4 and T is 8; 16 adds the prefix E and 32 the C after it.
 */
#include "dungeon/RoomTypes.h"

#include <gtest/gtest.h>
#include <map>

using vm::Korvo::RoomOpenDirection;
using vm::Korvo::RoomOpenDirectionName;

TEST(RoomOpenDirection, EveryNamedShapeHasItsMiniMapName) {
    // Sides are named in the order T, R, D, L whatever their values: 11 is 8 + 2 + 1, hence TDL,
    // and 55 is 32 + 16 + 4 + 2 + 1, hence E_C_RDL.
    const std::map<int, std::string> table = {
        {0, "None"},     {1, "L"},        {2, "D"},        {3, "DL"},      {4, "R"},
        {5, "RL"},       {6, "RD"},       {7, "RDL"},      {8, "T"},       {9, "TL"},
        {10, "TD"},      {11, "TDL"},     {12, "TR"},      {13, "TRL"},    {14, "TRD"},
        {15, "TRDL"},    {17, "E_L"},     {18, "E_D"},     {19, "E_DL"},   {20, "E_R"},
        {22, "E_RD"},    {23, "E_RDL"},   {24, "E_T"},     {25, "E_TL"},   {27, "E_TDL"},
        {28, "E_TR"},    {29, "E_TRL"},   {30, "E_TRD"},   {31, "E_TRDL"}, {55, "E_C_RDL"},
        {59, "E_C_TDL"}, {61, "E_C_TRL"}, {62, "E_C_TRD"},
    };
    for (const auto& [value, name] : table) {
        EXPECT_EQ(RoomOpenDirectionName(static_cast<RoomOpenDirection>(value)), name) << value;
    }
}

TEST(RoomOpenDirection, UnnamedBossBlockShapesGetANameOfTheSameKind) {
    // 21 is 16 + 4 + 1 and 26 is 16 + 8 + 2; neither is in the table above. 16 alone has no side,
    // so no underscore follows the E.
    EXPECT_EQ(RoomOpenDirectionName(static_cast<RoomOpenDirection>(21)), "E_RL");
    EXPECT_EQ(RoomOpenDirectionName(static_cast<RoomOpenDirection>(26)), "E_TD");
    EXPECT_EQ(RoomOpenDirectionName(static_cast<RoomOpenDirection>(16)), "E");
}

TEST(RoomOpenDirection, BitOperationsAndOpposites) {
    using D = RoomOpenDirection;
    EXPECT_EQ(D::T | D::R | D::D | D::L, D::TRDL);
    EXPECT_EQ(D::E_C_TRL & D::T, D::T);
    EXPECT_EQ(D::E_TRDL & ~D::L, D::E_TRD);
    // HasAll wants every bit of its second argument: TRL holds both T and L, but sharing only T
    // with TD is not enough.
    EXPECT_TRUE(HasAll(D::TRL, D::TL));
    EXPECT_FALSE(HasAll(D::TRL, D::TD));
    EXPECT_EQ(Opposite(D::L), D::R);
    EXPECT_EQ(Opposite(D::T), D::D);
    EXPECT_EQ(Opposite(D::D), D::T);
    EXPECT_EQ(Opposite(D::R), D::L);
}
