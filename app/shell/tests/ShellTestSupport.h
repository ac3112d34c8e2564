#pragma once

#include "ShellServices.h"

#include <QHash>
#include <QString>

namespace xp::testing {

// The local rights cache as a table of levels by group and section.
class FakeRightsCache : public TMenuRightsCache
{
public:
    QHash<QString, QString> Levels;
    bool DeveloperServer = false;
    int Loads = 0;
    // What LoadLocalRasdels puts into the table (the rights after an edit).
    QHash<QString, QString> Reloaded;

    static QString key(const QString &Group, const QString &Section) { return Group + u'\x1f' + Section; }
    void set(const QString &Group, const QString &Section, const QString &Level) { Levels[key(Group, Section)] = Level; }

    QString AccessObjecLocal(const QString &Group, const QString &Section) override
    {
        return Levels.value(key(Group, Section), QStringLiteral("Нет"));
    }
    void LoadLocalRasdels() override
    {
        ++Loads;
        for (auto it = Reloaded.cbegin(); it != Reloaded.cend(); ++it)
            Levels[it.key()] = it.value();
    }
    bool IsDeveloperServer() override { return DeveloperServer; }
};

} // namespace xp::testing
