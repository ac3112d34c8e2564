#pragma once

#include "xpLookFormUnit.h"

#include <QString>

// "Занятия с привязками": the journal records bound to lessons the
// timetable editor is about to clear, and the deletion of all of them.
class TScheduleBindForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TScheduleBindForm(QObject *Owner = nullptr);

    TAdvGlowButton *DeleteBindButton = nullptr;
    // Comma list of the lesson ids whose bindings may be deleted; empty when
    // deletion is not offered.
    QString LessonIds;

    void UpdateButtons() override;
    void FormShow() override;
    void DeleteBindButtonClick();

    // The one text that deletes the lessons' bindings, table by table.
    static QString DeleteBindingsSQL(const QString &LessonIds);
};
