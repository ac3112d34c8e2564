#pragma once

#include "xpLookupFormUnit.h"

#include <QString>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QWidget;
class TcxComboBox;

// The variant a save writes into, with the copy flags of the variant picker.
struct SaveTarget
{
    qint32 Variant = 0;
    bool CopyReplacements = false;
    bool CopyCancellations = false;
};

// "Варианты расписаний": the timetable variants of one school year, of the
// main or of the additional-education timetable, with their record form
// and the two copy options of a save into another variant.
class TxpqdmLookupScheduleVarIDForm : public TxpLookupForm
{
    Q_OBJECT
public:
    explicit TxpqdmLookupScheduleVarIDForm(QObject *Owner = nullptr);

    QWidget *pnlForSelectTrimestr = nullptr;
    QLabel *lbSYear = nullptr;
    TcxComboBox *cxcbxSchoolYears = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    QCheckBox *cxReplacement = nullptr;
    QCheckBox *cxCancellation = nullptr;

    // The additional-education variants (qdm_do_schedule_variants).
    bool DOMode = false;
    // The condition after " where " in the list query.
    QString Filter;

    // The list query of the table and Filter.
    QString ListSQL() const;
    void BeforeAdd(QObject *Sender, bool &Allow) override;

    // --- handlers
    void RefreshButtonClick();
    void EditButtonClick();
    void cxcbxSchoolYearsPropertiesChange();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The record form of the picker's table for Id (0 new); true after a save.
    bool OpenRecordForm(qint32 Id);
    void SetEditingEnabled(bool Enabled);
};

// Shows the picker for the school year; mode "Main" the main timetable, any
// other the additional-education one. Variant 0 and both flags false when
// the user closed it without choosing.
SaveTarget ShowScheduleVariantPicker(qint32 SchoolYear, const QString &Mode);
