/*
 * Checks the torque formula, gear selection, copying and printed output of CarParameters. Three of
 * the tests take a new car from golf(), so a gear chosen in one cannot carry over to another. The
 * ratio is 1.0 until a known gear is selected.
 */
#include "projects/CarParameters.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<CarParameters> golf()
{
    auto car = std::make_unique<CarParameters>();
    car->setWheelRadius(0.3);
    car->setANull(0.2943);
    car->setFNull(500);
    car->setMass(1600);
    car->setGears(new GearRatioMap{{"1", 3.5}, {"2", 2.1}});
    return car;
}

} // namespace

TEST(CarParameters, TorqueFollowsTheFormula)
{
    CarParameters empty;
    EXPECT_EQ(empty.getRatio(), 1.0);
    EXPECT_EQ(empty.getTorque(1000), 0.0);

    auto car = golf();
    // No gear is selected, so the ratio is 1: 0.3 * (0.2943 * 1600 + 500) = 291.264. At 10 the
    // added term is 0.3 * 6.28 / 60 * 10 = 0.314, giving 0.3 * (0.6083 * 1600 + 500) = 441.984.
    EXPECT_NEAR(car->getTorque(0), 291.264, 1e-9);
    EXPECT_NEAR(car->getTorque(10), 441.984, 1e-9);
    car->selectGear("2");
    EXPECT_NEAR(car->getTorque(10),
                0.3 * ((0.3 * (1.0 / 60 / 2.1 * 2 * 3.14) * 10 + 0.2943) * 1600 + 500) / 2.1, 1e-9);
}

TEST(CarParameters, SelectGearFallsBackToOne)
{
    auto car = golf();
    car->selectGear("1");
    EXPECT_EQ(car->getRatio(), 3.5);
    car->selectGear("7");
    EXPECT_EQ(car->getRatio(), 1.0);
    car->selectGear("1");
    car->selectGear("first"); // names are exact
    EXPECT_EQ(car->getRatio(), 1.0);
    CarParameters noGears;
    noGears.selectGear("1");
    EXPECT_EQ(noGears.getRatio(), 1.0);
}

TEST(CarParameters, CloneOwnsItsGearsAndKeepsTheRatio)
{
    auto car = golf();
    car->selectGear("1");
    std::unique_ptr<CarParameters> copy(car->clone());
    EXPECT_EQ(copy->getRatio(), 3.5);
    EXPECT_EQ(copy->getMass(), 1600);
    copy->selectGear("2");
    EXPECT_EQ(car->getRatio(), 3.5);
    EXPECT_NE(copy->getGears(), car->getGears());
    // Destroying the source first means that a shared gear map would already be gone when the copy
    // reads it.
    car.reset();
    ASSERT_EQ(copy->getGears()->size(), 2u);
    EXPECT_EQ(copy->getGears()->at("1"), 3.5);

    CarParameters assigned;
    assigned = *copy;
    EXPECT_EQ(assigned.getRatio(), 2.1);
    EXPECT_NE(assigned.getGears(), copy->getGears());
}

TEST(CarParameters, PrintLogsConstantsAndGears)
{
    CarParameters car;
    car.setMass(1600);
    // The %s in the gear name has to come out as text, so the name must not be used as a format
    // string.
    car.setGears(new GearRatioMap{{"5%s", 0.8}});
    LogCapture log;
    car.print();
    EXPECT_TRUE(log.contains("--------------CarParameters::print()--------------------"));
    EXPECT_TRUE(log.contains("wheelradius= 0.000000, aNull=0.000000, fNull= 0.000000, mass= 1600.000000 "));
    EXPECT_TRUE(log.contains("key = 5%svalue = 0.800000"));
}
