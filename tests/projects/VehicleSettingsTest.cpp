/*
 * Checks how a project's vehicle values are worked out from the settings file. Each test writes
 * the settings, selects a project, then reads single constants through getTorqueParam() or a whole
 * car through getCarParameters(). Stored values are evaluated as formulas, and a project's missing
 * values come from a shared default group before any built-in number. The selection has to follow
 * settings(), which resets the store.
 */
#include "projects/VehicleSettings.h"
#include "StoreFixture.h"
#include "projects/CarParameters.h"
#include "projects/ProjectStore.h"
#include "support/LogCapture.h"

#include <memory>

using VehicleSettingsTest = StoreTest;

TEST_F(VehicleSettingsTest, TorqueValuesAreFormulas)
{
    struct Case
    {
        const char* mass;
        double expected;
        const char* logged;
    };
    // The caller's fallback is 1600. A formula that cannot be evaluated gives that fallback and
    // logs the reason, while an empty value gives 0 and logs nothing. 1200 differs from the
    // fallback, so it shows that the stored number is used.
    const Case cases[] = {
        {"1500+100", 1600, nullptr},
        {"abc", 1600, "VehicleSettings::getSessionTorqueParam() Eval Syntax error: Symbol not found: abc"},
        {"1/0", 1600, "VehicleSettings::getSessionTorqueParam() Eval ZeroDivideException"},
        {"", 0, nullptr},
        {"1200", 1200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        settings(std::string("[sessions/golf/torqueConfig]\nmass=") + c.mass + "\n");
        ProjectStore::setCurrentSession("golf");
        LogCapture log;
        EXPECT_EQ(VehicleSettings::getTorqueParam("mass", 1600), c.expected);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST_F(VehicleSettingsTest, DrivetrainGivesOneRatioPerGear)
{
    settings("[sessions/golf/torqueConfig]\nwheelRadius=0.31\n"
             "[sessions/golf/torqueConfig/drivetrain]\n1=3.5\n2=2.1\n3=x y\n"
             "[sessions/polo/torqueConfig/drivetrain]\n");
    ProjectStore::setCurrentSession("golf");
    std::unique_ptr<CarParameters> car(VehicleSettings::getCarParameters());
    // Gear 3 holds "x y", which is no formula, so its ratio becomes 1 and the gear stays in the
    // map. Mass is in no group here and falls back to 1600.
    EXPECT_EQ(*car->getGears(), (GearRatioMap{{"1", 3.5}, {"2", 2.1}, {"3", 1}}));
    EXPECT_EQ(car->getWheelRadius(), 0.31);
    EXPECT_EQ(car->getMass(), 1600);
    car->selectGear("2");
    EXPECT_EQ(car->getRatio(), 2.1);

    // With no gears of its own and no default group, the project gets an empty map, not a null
    // pointer; the caller owns it.
    ProjectStore::setCurrentSession("polo");
    std::unique_ptr<GearRatioMap> none(VehicleSettings::getDrivetrainParams());
    EXPECT_TRUE(none->empty());
}

TEST_F(VehicleSettingsTest, WhatAProjectLacksComesFromTheDefaultsTheTorqueWindowShows)
{
    // Golf has two gears and must not pick up the default gear 3 of 1.5, yet it still takes the
    // default wheelRadius of 0.32. Polo's drivetrain group exists but is empty, which counts as
    // having no gears.
    settings("[defaultTorqueConfig]\nwheelRadius=0.32\nmass=1400\n"
             "[defaultTorqueConfig/drivetrain]\n1=3\n2=2\n3=1.5\n"
             "[sessions/golf/torqueConfig]\nmass=1500\n"
             "[sessions/golf/torqueConfig/drivetrain]\n1=3.5\n2=2.1\n"
             "[sessions/polo/torqueConfig/drivetrain]\n");
    struct Case
    {
        const char* project;
        double wheelRadius, mass, fNull;
        GearRatioMap gears;
    };
    // A project's own gears replace the default set; its own constants
    // replace the default ones key by key; the built-in values stand where
    // neither group has a key.
    const Case cases[] = {{"golf", 0.32, 1500, 500, {{"1", 3.5}, {"2", 2.1}}},
                          {"polo", 0.32, 1400, 500, {{"1", 3}, {"2", 2}, {"3", 1.5}}},
                          {"default", 0.32, 1400, 500, {{"1", 3}, {"2", 2}, {"3", 1.5}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        ProjectStore::setCurrentSession(c.project);
        std::unique_ptr<CarParameters> car(VehicleSettings::getCarParameters());
        EXPECT_EQ(car->getWheelRadius(), c.wheelRadius);
        EXPECT_EQ(car->getMass(), c.mass);
        EXPECT_EQ(car->getFNull(), c.fNull);
        EXPECT_EQ(*car->getGears(), c.gears);
        // The fallback of 1 matches no expected mass, so getTorqueParam() must also find the
        // default group's 1400 before using the caller's number.
        EXPECT_EQ(VehicleSettings::getTorqueParam("mass", 1), c.mass);
    }
}
