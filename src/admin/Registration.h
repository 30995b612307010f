#pragma once

class TdmContext;

// Registers the business objects and lists of administration by item name:
// Employee, PaymentMethod, UserGroup, User and the single records Company,
// DocRef and Preference.
void RegisterAdmin(TdmContext& context);
