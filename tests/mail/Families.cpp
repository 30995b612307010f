// Every test here runs with the document families the program registers at
// start: names of source kinds, in-use checks, the verifier and the
// protection categories read them.
#include "invoicing/Registration.h"

#include <gtest/gtest.h>

namespace {

struct Families : ::testing::Environment {
    void SetUp() override { RegisterInvoicingFamilies(); }
};
const auto* const families = ::testing::AddGlobalTestEnvironment(new Families);

} // namespace
