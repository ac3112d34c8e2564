#pragma once
// Creating a table's change-logging functions from the data dictionary.

#include <QString>

// Creates the insert, delete and update logging functions of the table (and
// with them its triggers) from its key field and logged fields in the
// dictionary. False when the table cannot be logged: no key field, or a
// name or key field unfit to stand in the function texts; nothing is
// created then.
bool GenerateChangeLogFunctions(const QString &Table);
