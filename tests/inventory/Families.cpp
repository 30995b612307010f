// Every test here runs with the document families the program registers at
// start: names of source kinds, in-use checks and the verifier read them.
#include "inventory/Registration.h"

#include <gtest/gtest.h>

namespace {

struct Families : ::testing::Environment {
    void SetUp() override { RegisterInventoryFamilies(); }
};
const auto* const families = ::testing::AddGlobalTestEnvironment(new Families);

} // namespace
