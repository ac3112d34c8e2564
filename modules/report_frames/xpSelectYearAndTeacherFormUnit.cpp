/*
 * Lets the user pick a curriculum, a discipline and a module as the place to copy to, and accepts
 * the choice only if the table named by TableName has no rows there yet. The Saved fields carry
 * the source in and the accepted target out, while Curriculum, Discipline and Module follow the
 * combos in between. RestoreSelection rebuilds the lists from the Saved fields at each showing,
 * and the change handlers then refill the dependent lists. While m_filling is above zero these
 * handlers are muted, so filling a list does not count as a choice by the user.
 */
#include "xpSelectYearAndTeacherFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A zero argument switches its filter off: with 0 and 0 neither the school year nor the discipline
// narrows the list. The inner joins still leave out a curriculum that has no disciplines or no
// study year, and DISTINCT folds the rows the joins multiply.
const char *const SelectYearCurriculaSql =
    "SELECT DISTINCT clm.idCurriculum, clm.cname FROM curriculum clm  JOIN curriculum_detail cd On cd.idcurriculum = "
    "clm.idcurriculum  JOIN studyyears2curriculum s2c ON s2c.idcurriculum = clm.idcurriculum   JOIN studyyears sty ON "
    "sty.syid = s2c.syid  WHERE (sty.school_year = %0:d OR %0:d = 0)   AND  (cd.cid = %1:d OR %1:d = 0) ORDER BY cname ";
// All joins are inner, so a curriculum with no matching row in any of the linked tables gives an
// empty list.
const char *const SelectYearDisciplinesSql =
    "  SELECT c.cid, concat_ws(' ',c.title,concat('(',nullif(c.course_index,''),')')) as title     FROM curriculum   "
    "cr      JOIN qualif_demands  q   ON (q.q_demand_id = cr.q_demand_id)     JOIN militaryprofession  m  ON (q.mpid = "
    "m.mpid)     JOIN edu_direction  ed  ON (ed.edu_direct_id = m.edu_direct_id)     JOIN curriculum_detail cd ON "
    "cd.idcurriculum=cr.idcurriculum      JOIN courses c  ON c.cid = cd.cid    WHERE cr.idcurriculum = %0:d    ORDER "
    "BY c.title; ";
// Argument 0 is the source module and argument 1 the target discipline; %0:d goes back to the
// first one. For source module 12 it finds modules of the discipline whose name matches that of
// module 12. For -1 the second half adds the "Без модуля" row, which for other values is left out.
const char *const SelectYearSameModulesSql =
    "select cm.id, cm.name,1 as sorting from courses_modules cm join courses_modules cm2 ON cm2.name LIKE cm.name where "
    "cm2.id = %d AND cm.cid = %d union select -1, 'Без модуля',0 as sorting where %0:d = -1 order by 3,2 ";
// Every module of the discipline, with "Без модуля" under key -1. The sorting column puts that row
// first, ahead of the names in alphabetical order.
const char *const SelectYearAllModulesSql = "select id, name, 1 as sorting from courses_modules where cid = %d  union "
                                            "select -1 ,'Без модуля',0 as sorting order by 3,2";

QComboBox *selectYearCombo(QWidget *parent, QVBoxLayout *layout, const char *name, const QString &label,
                           QLabel **labelOut)
{
    auto *l = new QLabel(label, parent);
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    layout->addWidget(l);
    layout->addWidget(c);
    if (labelOut)
        *labelOut = l;
    return c;
}

} // namespace

TxpSelectYearAndTeacherForm::TxpSelectYearAndTeacherForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpSelectYearAndTeacherForm::buildUi()
{
    setObjectName(QStringLiteral("xpSelectYearAndTeacherForm"));
    setWindowTitle(QStringLiteral("Укажите курс и семестр"));
    auto *layout = new QVBoxLayout(ClientArea());
    cbCurriculum = selectYearCombo(ClientArea(), layout, "cbCurriculum", QStringLiteral("Учебный план"), &lblCurriculum);
    cbPredmet = selectYearCombo(ClientArea(), layout, "cbPredmet", QStringLiteral("Дисциплина"), &lblPredmet);
    pnlModule = new QWidget(ClientArea());
    pnlModule->setObjectName(QStringLiteral("pnlModule"));
    auto *moduleRow = new QHBoxLayout(pnlModule);
    moduleRow->setContentsMargins(0, 0, 0, 0);
    cbOriginalModule = new QCheckBox(QStringLiteral("Модуль оригинала"), pnlModule);
    cbOriginalModule->setObjectName(QStringLiteral("cbOriginalModule"));
    cbModules = new QComboBox(pnlModule);
    cbModules->setObjectName(QStringLiteral("cbModules"));
    moduleRow->addWidget(cbOriginalModule);
    moduleRow->addWidget(cbModules, 1);
    layout->addWidget(pnlModule);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // currentIndexChanged also fires when code fills or selects in a combo, so the handler runs
    // only while m_filling is 0. The member pointer and the label let one lambda serve all three
    // combos.
    auto onChange = [this](QComboBox *combo, void (TxpSelectYearAndTeacherForm::*handler)(), const char *label) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, handler, label] {
            if (m_filling == 0)
                Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); });
        });
    };
    onChange(cbCurriculum, &TxpSelectYearAndTeacherForm::cbCurriculumPropertiesEditValueChanged,
             "cbCurriculumPropertiesEditValueChanged");
    onChange(cbPredmet, &TxpSelectYearAndTeacherForm::cbPredmetPropertiesEditValueChanged,
             "cbPredmetPropertiesEditValueChanged");
    onChange(cbModules, &TxpSelectYearAndTeacherForm::cbModulesPropertiesEditValueChanged,
             "cbModulesPropertiesEditValueChanged");
    // toggled fires on setChecked as well, hence the same check as for the combos.
    connect(cbOriginalModule, &QCheckBox::toggled, this, [this] {
        if (m_filling == 0)
            Guard(QStringLiteral("cbOriginalModulePropertiesEditValueChanged"),
                  [this] { cbOriginalModulePropertiesEditValueChanged(); });
    });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

// Restoring here drops whatever was picked in an earlier showing that ended in a cancel, since
// only an accepted choice reaches the Saved fields. The caller must therefore set the Saved fields
// before the dialog is shown.
void TxpSelectYearAndTeacherForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    RestoreSelection();
}

// Reads the Curriculum field, not the combo, so the field must be set first.
void TxpSelectYearAndTeacherForm::fillDisciplines()
{
    xpDataModule()->FillComboFromSQL(
        cbPredmet, xp::format(QString::fromUtf8(SelectYearDisciplinesSql), {QVariant(Curriculum)}), false, false);
}

// The order follows the dependence of the lists: curricula first, then the disciplines of the
// saved curriculum, then the modules of the saved discipline. Each list must be filled before its
// saved key can be selected in it.
void TxpSelectYearAndTeacherForm::RestoreSelection()
{
    // m_filling is a counter and not a flag because FillModules raises it too: it goes 1, 2, 1
    // here, and the signals stay muted until the last step below brings it back to 0.
    ++m_filling;
    Curriculum = SavedCurriculum;
    Discipline = SavedDiscipline;
    Module = SavedModule;
    cbOriginalModule->setChecked(true);
    xpDataModule()->FillComboFromSQL(
        cbCurriculum, xp::format(QString::fromUtf8(SelectYearCurriculaSql), {QVariant(0), QVariant(0)}), false, false);
    SelectComboByKey(cbCurriculum, SavedCurriculum);
    fillDisciplines();
    SelectComboByKey(cbPredmet, SavedDiscipline);
    // With SavedModule 0 the module panel is hidden and the discipline is locked, so only the
    // curriculum can be changed. With 12 or -1 both are open to the user.
    const bool inModule = sourceInModule();
    pnlModule->setVisible(inModule);
    cbPredmet->setEnabled(inModule);
    if (inModule)
        cbModules->setEnabled(!FillModules(true, Discipline));
    cbOriginalModule->setChecked(true);
    --m_filling;
}

// First tries the modules named like the source module, if asked to, and falls back to the full
// list when there are none. True means the first list was used. Say SavedModule is 12 and
// discipline 40 has no module of that name: the first query gives no rows, the full list is
// loaded, "Без модуля" is selected, Module becomes -1 and the result is false.
bool TxpSelectYearAndTeacherForm::FillModules(bool SourceModule, qint32 DisciplineKey)
{
    ++m_filling;
    bool flag = SourceModule;
    if (flag) {
        xpDataModule()->FillComboFromSQL(
            cbModules,
            xp::format(QString::fromUtf8(SelectYearSameModulesSql), {QVariant(SavedModule), QVariant(DisciplineKey)}),
            false, false);
        if (cbModules->count() > 0)
            cbModules->setCurrentIndex(0);
        else
            flag = false;
    }
    if (!flag) {
        xpDataModule()->FillComboFromSQL(
            cbModules, xp::format(QString::fromUtf8(SelectYearAllModulesSql), {QVariant(DisciplineKey)}), false, false);
        SelectComboByKey(cbModules, -1);
    }
    // The combo's own handler is muted here, so Module has to be read by hand or it would keep the
    // key of the previous list.
    Module = qint32(GetSelectedKey(cbModules, 0));
    --m_filling;
    return flag;
}

// The new discipline list is filled with signals muted, so the discipline handler does not run for
// it; SaveButtonClick reads the keys from the combos again.
void TxpSelectYearAndTeacherForm::cbCurriculumPropertiesEditValueChanged()
{
    Curriculum = qint32(GetSelectedKey(cbCurriculum, 0));
    ++m_filling;
    fillDisciplines();
    --m_filling;
}

// A new discipline may lack a module named like the source, so the list is rebuilt and the check
// box is set to what FillModules achieved.
void TxpSelectYearAndTeacherForm::cbPredmetPropertiesEditValueChanged()
{
    Discipline = qint32(GetSelectedKey(cbPredmet, 0));
    const bool flag = FillModules(cbOriginalModule->isChecked(), Discipline);
    // Without the muting, setChecked would fire toggled and fill the modules a second time.
    ++m_filling;
    cbOriginalModule->setChecked(flag);
    cbModules->setEnabled(!flag);
    --m_filling;
}

// Ticking the box does not hold if no module matches: FillModules returns false, the tick is taken
// back and the full list is opened for choice. While the tick stands, the module combo is locked.
void TxpSelectYearAndTeacherForm::cbOriginalModulePropertiesEditValueChanged()
{
    const bool flag = FillModules(cbOriginalModule->isChecked(), Discipline);
    ++m_filling;
    cbOriginalModule->setChecked(flag);
    --m_filling;
    cbModules->setEnabled(!flag);
}

void TxpSelectYearAndTeacherForm::cbModulesPropertiesEditValueChanged()
{
    Module = qint32(GetSelectedKey(cbModules, 0));
}

// Takes all three keys afresh from the combos, checks the discipline, then the module, then the
// target's emptiness, and only then writes the Saved fields. A refusal at any point leaves the
// Saved fields unchanged and the dialog open.
void TxpSelectYearAndTeacherForm::SaveButtonClick()
{
    Curriculum = qint32(GetSelectedKey(cbCurriculum, 0));
    Discipline = qint32(GetSelectedKey(cbPredmet, 0));
    // Zero means no module chosen; it is also the plain value when the source lies outside the
    // module scheme and the panel is hidden.
    Module = pnlModule->isVisible() || sourceInModule() ? qint32(GetSelectedKey(cbModules, 0)) : 0;
    if (Discipline <= 0) {
        // The combo is locked when SavedModule is 0, and a disabled or hidden widget cannot take
        // the focus.
        if (cbPredmet->isEnabled() && cbPredmet->isVisible())
            cbPredmet->setFocus();
        ShowWarning(QStringLiteral("Укажите дисциплину"));
        return;
    }
    // Module 0 passes only if the source has no module scheme. The key -1 passes as a real choice,
    // so "Без модуля" is accepted where an empty combo is not.
    if (Module != 0 || !sourceInModule()) {
        // TableName is joined into the query as the table's name, so the caller must set it before
        // the dialog is used. For Module -1 and discipline 40 the condition reads "module = 0 and
        // cid = 40".
        QVariant count;
        // The rows of the target discipline only, and "Без модуля" as it is
        // stored (0); both keys are integers of the lists.
        xpDataModule()->GetValueFromSQLDef(count,
                                           QStringLiteral("select count(*) c from ") + TableName +
                                               QStringLiteral(" where  module = ") +
                                               QString::number(Module == -1 ? 0 : Module) +
                                               QStringLiteral(" and cid = ") + QString::number(Discipline),
                                           0);
        if (count.toInt() > 0) {
            ShowWarning(QStringLiteral("В структуре уч. предмета уже есть данные на указанный  модуль"));
            return;
        }
        // SavedModule keeps -1 for "Без модуля", although the query above looked for 0; a caller
        // that stores rows has to allow for this.
        SavedCurriculum = Curriculum;
        SavedDiscipline = Discipline;
        SavedModule = Module;
        SetModalResult(mrOk);
        return;
    }
    // Reached only with a source that has a module scheme and no module selected.
    if (cbModules->isEnabled() && cbModules->isVisible())
        cbModules->setFocus();
    ShowWarning(QStringLiteral("Укажите модуль"));
}

void TxpSelectYearAndTeacherForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}
