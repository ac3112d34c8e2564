#pragma once

// The competences of an education programme: those of its standard and
// those of its curriculum, with the texts of the chosen standard one.

#include "xpFormUnit.h"

class QListWidget;
class QPlainTextEdit;

class TProgramCompetenceInfoForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TProgramCompetenceInfoForm(QObject *Owner = nullptr);

    // Set by the opener: the programme's standard and qualification demand.
    qint32 EduDirectId = 0;
    qint32 QDemandId = 0;

    QListWidget *FGOSComp = nullptr, *RUPComp = nullptr;
    QPlainTextEdit *StudyResultMemo = nullptr, *KnowMemo = nullptr, *BeAbleMemo = nullptr, *HaveMemo = nullptr;

    void FormShow() override;
    void FillStandardCompetences();
    void FillCurriculumCompetences();
    void FGOSCompClick();
};
