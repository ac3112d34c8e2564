#pragma once

#include "actions.h"

// "DatabaseCompare": the structure synchronisation with the entry's reference
// document, then the change-logging triggers made again.
class TDBAction : public TUpdateAction
{
public:
    using TUpdateAction::TUpdateAction;
    bool Execute(bool Demo, const QString &WorkFolder, QStringList &Errors, const TPackageReader &Reader,
                 void *Context) override;
    QString GetCaption() const override { return QStringLiteral("Обновление БД"); }
};
