/*
 * Two lists for browsing: every row of User_ by its UserId column, and every row of UserGroup by
 * its Name column, each under its own class name.
 */
#pragma once

#include "framework/BusinessObjectList.h"

// The users, by user id.
class TbolUser : public TBusinessObjectList {
public:
    TbolUser()
        : TBusinessObjectList(QStringLiteral("TbolUser"), QStringLiteral("Select * from User_"),
                              QStringLiteral("UserId")) {}
};

// The user groups, by name.
class TbolUserGroup : public TBusinessObjectList {
public:
    TbolUserGroup()
        : TBusinessObjectList(QStringLiteral("TbolUserGroup"), QStringLiteral("Select * from UserGroup"),
                              QStringLiteral("Name")) {}
};
