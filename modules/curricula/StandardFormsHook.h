#pragma once

// The standard forms of the standards subsystem that the level and
// programme forms open directly: their module fills the hooks when it is
// built; until then the buttons say that the form is not in this build.

#include <QtGlobal>

#include <functional>

class QObject;

struct TStandardFormHooks
{
    // A new federal standard with the level preset; true when it was saved.
    std::function<bool(QObject *Owner, qint32 Level)> NewFgos;
    // A new additional-programme standard with the level shown and fixed.
    std::function<bool(QObject *Owner, qint32 Level)> NewDpp;
    // The competences of a programme and its qualification demand.
    std::function<void(QObject *Owner, qint32 EduDirect, qint32 QDemand)> ShowCompetences;
};

TStandardFormHooks &StandardFormHooks();

// The warning for a form that is not in this build.
void StandardFormMissing(const QString &Name);
