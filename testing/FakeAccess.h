#pragma once

#include "xpRoleAccessUnit.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

namespace xp::testing {

// Rights as a test sets them: a level per object, Fallback for every other
// one; each question is noted as "group/object".
class FakeAccess : public TxpAccessService
{
public:
    explicit FakeAccess(QString fallback) : Fallback(std::move(fallback)) {}

    QString GetAccess(const QString &Group, const QString &Section) override
    {
        Asked.append(Group + u'/' + Section);
        return Levels.value(Section, Fallback);
    }

    QHash<QString, QString> Levels;
    QString Fallback;
    QStringList Asked;
};

} // namespace xp::testing
