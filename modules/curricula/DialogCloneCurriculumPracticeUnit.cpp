/*
 * Runs a modal dialog that asks where a copy of a practice programme goes and hands the answers
 * back through the caller's TCloneParams. The check boxes decide which curricula are offered, and
 * together with the chosen curriculum they decide which courses are. A change therefore flows one
 * way, from check box to FillCurricula to FillCourses, and each refill starts again from the
 * source's own values. SourceId and Params have to be set between construction and showing, since
 * FormShow runs the first queries.
 */
#include "DialogCloneCurriculumPracticeUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "cxComboBox.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// The text starts empty, so a query that puts nothing in it yields an empty string, and a caller
// that wants an id gets 0 from toInt().
QString cloneDialogString(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// The practices c's working curriculum gives at least the source's hours in
// every term both list them, in one term at least; SameCourse for the
// source's own course, else the courses of its teaching-kit discipline.
QString cloneDialogCoursesSql(int Source, int Curriculum, bool SameCourse)
{
    // Serves both EXISTS and NOT EXISTS below, so the two tests pair the same rows. Its sc, tc,
    // crs and crs2 have to match the aliases of the outer query.
    const QString shared = QStringLiteral(
        "FROM q_demand_practice s JOIN q_demand_practice t ON t.tlid = s.tlid WHERE s.q_demand_id = sc.q_demand_id "
        "AND s.cid = crs.cid AND t.q_demand_id = tc.q_demand_id AND t.cid = crs2.cid");
    // With source hours of 36 and 72 in two terms, a target with 36 and 54 is out because 72 > 54,
    // while one with 40 in the first term and no row for the second stays in. A NULL in either
    // hours makes the comparison unknown, so that pair does not rule the course out. The
    // placeholders go by number: %0 is Source and %1 is Curriculum, although %1 comes first in the
    // text.
    return xp::format(QStringLiteral("SELECT DISTINCT crs2.cid, crs2.title FROM curriculum_practice p JOIN curriculum sc ON "
                                     "sc.idcurriculum = p.idcurriculum JOIN courses crs ON crs.cid = p.cid JOIN courses crs2 ON ")
                          + (SameCourse ? QStringLiteral("crs2.cid = crs.cid") : QStringLiteral("crs2.meta_course = crs.meta_course"))
                          + QStringLiteral(" JOIN curriculum tc ON tc.idcurriculum = %1:d WHERE p.id_curriculum_practice = %0:d "
                                           "AND EXISTS (SELECT 1 ")
                          + shared + QStringLiteral(") AND NOT EXISTS (SELECT 1 ") + shared
                          + QStringLiteral(" AND s.hours > t.hours) ORDER BY crs2.title"),
                      {Source, Curriculum});
}

} // namespace

TDialogCloneCurriculumPracticeForm::TDialogCloneCurriculumPracticeForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TDialogCloneCurriculumPracticeForm::buildUi()
{
    setObjectName(QStringLiteral("DialogCloneCurriculumPracticeForm"));
    setWindowTitle(QStringLiteral("Копирование рабочей программы практики"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    lblTitle = new QLabel(QStringLiteral("Название"), ClientArea());
    cxTitle = new QLineEdit(ClientArea());
    cxTitle->setObjectName(QStringLiteral("cxTitle"));
    lblCurriculum = new QLabel(QStringLiteral("Учебный план"), ClientArea());
    cxCurriculum = new TcxComboBox(ClientArea());
    cxCurriculum->setObjectName(QStringLiteral("cxCurriculum"));
    cxCurriculum->setStyle(TComboBoxStyle::csDropDownList);
    lblCourse = new QLabel(QStringLiteral("Дисциплина"), ClientArea());
    cxCourse = new TcxComboBox(ClientArea());
    cxCourse->setObjectName(QStringLiteral("cxCourse"));
    cxCourse->setStyle(TComboBoxStyle::csDropDownList);
    QLabel *labels[] = {lblTitle, lblCurriculum, lblCourse};
    QWidget *editors[] = {cxTitle, cxCurriculum, cxCourse};
    // Row i pairs labels[i] with editors[i], so a new field needs an entry at the same place in
    // both arrays and a higher bound.
    for (int i = 0; i < 3; ++i) {
        labels[i]->setBuddy(editors[i]);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(editors[i], i, 1);
    }
    cxCurriculum->loaded();
    cxCourse->loaded();
    root->addLayout(grid);
    cxCopyDetail = new QCheckBox(QStringLiteral("Копировать распределение по видам и семестрам"), ClientArea());
    cxCopyDetail->setObjectName(QStringLiteral("cxCopyDetail"));
    cxCopyOrg = new QCheckBox(QStringLiteral("Копировать содержание разделов (тем) учебной дисциплины"), ClientArea());
    cxCopyOrg->setObjectName(QStringLiteral("cxCopyOrg"));
    cxCopyOrg->setEnabled(false);
    root->addWidget(cxCopyDetail);
    root->addWidget(cxCopyOrg);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CloneButton = new TAdvGlowButton(ClientArea());
    CloneButton->setObjectName(QStringLiteral("CloneButton"));
    CloneButton->setCaption(QStringLiteral("Копировать"));
    CloseButton = new TAdvGlowButton(ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setCaption(QStringLiteral("Отмена"));
    CloseButton->setProperty("cancel", true);
    buttons->addWidget(CloneButton);
    buttons->addWidget(CloseButton);
    root->addLayout(buttons);
    // Connected after the widgets are set up, so nothing done above can start a query while
    // SourceId is still 0.
    connect(cxCopyDetail, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cxCopyDetailChange"), [this] { cxCopyDetailChange(); }); });
    connect(cxCopyOrg, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cxCopyOrgChange"), [this] { cxCopyOrgChange(); }); });
    connect(cxCurriculum, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cxCurriculumcxComboBoxPropertiesEditValueChanged"),
              [this] { cxCurriculumcxComboBoxPropertiesEditValueChanged(); });
    });
    connect(CloneButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("CloneButtonClick"), [this] { CloneButtonClick(); }); });
    connect(CloseButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    resize(520, 220);
}

void TDialogCloneCurriculumPracticeForm::FormShow()
{
    TxpForm::FormShow();
    cxTitle->setText(QStringLiteral("Копия ")
                     + cloneDialogString(xp::format(
                         QStringLiteral("SELECT title FROM curriculum_practice WHERE id_curriculum_practice = %d"), {SourceId})));
    FillCurricula();
    FillCourses();
}

// Tests cxCopyOrg first because it can be ticked only along with cxCopyDetail, so the middle
// branch means detail without contents. The first query reaches curricula through every course
// sharing the source course's meta_course, the second only through that very course, and the last
// ignores the source. Hours are not compared until FillCourses, so a curriculum offered here may
// still end up with an empty course list.
void TDialogCloneCurriculumPracticeForm::FillCurricula()
{
    QString sql;
    if (cxCopyOrg->isChecked())
        sql = xp::format(QStringLiteral("SELECT DISTINCT cur.idcurriculum, cur.cname FROM curriculum_practice p JOIN courses crs ON "
                                        "crs.cid = p.cid JOIN courses crs2 ON crs2.meta_course = crs.meta_course JOIN "
                                        "q_demand_practice qp ON qp.cid = crs2.cid JOIN curriculum cur ON cur.q_demand_id = "
                                        "qp.q_demand_id WHERE p.id_curriculum_practice = %d ORDER BY cur.cname"),
                         {SourceId});
    else if (cxCopyDetail->isChecked())
        sql = xp::format(QStringLiteral("SELECT DISTINCT cur.idcurriculum, cur.cname FROM curriculum_practice p JOIN "
                                        "q_demand_practice qp ON qp.cid = p.cid JOIN curriculum cur ON cur.q_demand_id = "
                                        "qp.q_demand_id WHERE p.id_curriculum_practice = %d AND cur.confirm_date IS NOT NULL "
                                        "AND cur.close_date IS NULL ORDER BY cur.cname"),
                         {SourceId});
    else
        sql = QStringLiteral("SELECT cur.idcurriculum, cur.cname \r\nFROM curriculum cur \r\nwhere cur.confirm_date is not null "
                             "and cur.close_date is null ORDER BY cur.cname; ");
    {
        // The practices follow the choice below, once.
        QSignalBlocker hold(cxCurriculum);
        dataModule().FillComboFromSQL(cxCurriculum, sql, false, false);
        // Drops whatever selection the fill may have left before the source's own curriculum is
        // looked up.
        cxCurriculum->setCurrentIndex(-1);
        const int own = cloneDialogString(
                            xp::format(QStringLiteral("SELECT idcurriculum FROM curriculum_practice WHERE id_curriculum_practice = %d "),
                                       {SourceId}))
                            .toInt();
        SelectComboByKey(cxCurriculum, own);
    }
    FillCourses();
}

// Reads the curriculum selected at this moment, so it has to run after that choice changes. With
// cxCopyDetail alone the list can hold just the source's own course; cxCopyOrg widens it to the
// courses of the same meta_course.
void TDialogCloneCurriculumPracticeForm::FillCourses()
{
    const int c = int(GetSelectedKey(cxCurriculum, 0));
    QString sql;
    // With neither box ticked, the inner query gets c first and then goes whole into %0:s. The
    // demand's dis_group_id outranks the course's: a demand row with group 5 on a course of group
    // 8 is judged by the block of group 5. A discipline with no group in either place drops out
    // through the inner joins. IN keeps a course from repeating when the demand holds it more than
    // once.
    if (cxCopyOrg->isChecked())
        sql = cloneDialogCoursesSql(SourceId, c, false);
    else if (cxCopyDetail->isChecked())
        sql = cloneDialogCoursesSql(SourceId, c, true);
    else
        sql = xp::format(
            QStringLiteral("SELECT crs.cid, crs.title \r\nFROM courses crs \r\nWHERE crs.cid IN (%0:s) \r\nORDER BY crs.title "),
            {xp::format(QStringLiteral("SELECT qd.cid FROM q_demand_disciplines qd JOIN curriculum cur ON cur.q_demand_id = "
                                       "qd.q_demand_id JOIN courses c2 ON c2.cid = qd.cid JOIN discipline_groups g ON "
                                       "g.dis_group_id = COALESCE(qd.dis_group_id, c2.dis_group_id) JOIN discipline_cycles dc ON "
                                       "dc.dis_cycle_id = g.dis_cycle_id JOIN discipline_blocks b ON b.id = dc.block WHERE "
                                       "cur.idcurriculum = %d AND b.block_type = 1"),
                        {c})});
    dataModule().FillComboFromSQL(cxCourse, sql, false, false);
    cxCourse->setCurrentIndex(-1);
    SelectComboByKey(cxCourse,
                     cloneDialogString(xp::format(
                                           QStringLiteral("SELECT cid FROM curriculum_practice WHERE id_curriculum_practice = %d"),
                                           {SourceId}))
                         .toInt());
}

// Checks the fields from top to bottom and stops at the first failure, so the user gets one
// message and the focus lands on that field. A key below 1 counts as no choice.
bool TDialogCloneCurriculumPracticeForm::ValidateInput()
{
    // Trimming serves the test only: a title of blanks is refused, but blanks around a real title
    // are passed on as typed.
    if (cxTitle->text().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Укажите название"));
        cxTitle->setFocus();
        return false;
    }
    if (GetSelectedKey(cxCurriculum, 0) < 1) {
        ShowInformation(QStringLiteral("Выберите учебный план"));
        cxCurriculum->setFocus();
        return false;
    }
    if (GetSelectedKey(cxCourse, 0) < 1) {
        ShowInformation(QStringLiteral("Выберите дисциплину"));
        cxCourse->setFocus();
        return false;
    }
    return true;
}

void TDialogCloneCurriculumPracticeForm::cxCopyDetailChange()
{
    if (cxCopyDetail->isChecked()) {
        cxCopyOrg->setEnabled(true);
    } else {
        // Without the blocker, clearing a ticked cxCopyOrg would run cxCopyOrgChange and fill both
        // lists an extra time.
        QSignalBlocker hold(cxCopyOrg);
        cxCopyOrg->setChecked(false);
        cxCopyOrg->setEnabled(false);
    }
    // Comes last because FillCurricula reads both boxes and has to see their final state.
    FillCurricula();
}

void TDialogCloneCurriculumPracticeForm::cxCopyOrgChange()
{
    FillCurricula();
}

void TDialogCloneCurriculumPracticeForm::cxCurriculumcxComboBoxPropertiesEditValueChanged()
{
    FillCourses();
}

// A failed check leaves the modal result unset, so the dialog stays open with the input in place.
void TDialogCloneCurriculumPracticeForm::CloneButtonClick()
{
    if (!ValidateInput())
        return;
    if (Params) {
        Params->Title = cxTitle->text();
        Params->CopyDetail = cxCopyDetail->isChecked();
        // The box is disabled whenever cxCopyDetail is off, so CopyOrg does not come back true
        // without CopyDetail.
        Params->CopyOrg = cxCopyOrg->isEnabled() && cxCopyOrg->isChecked();
        Params->CurriculumId = int(GetSelectedKey(cxCurriculum, 0));
        Params->CourseId = int(GetSelectedKey(cxCourse, 0));
    }
    SetModalResult(mrOk);
}

void TDialogCloneCurriculumPracticeForm::CloseButtonClick()
{
    SetModalResult(mrCancel);
}

// The dialog keeps only the address of Params, which holds because it is destroyed before this
// function returns. On cancel the struct keeps the values the caller gave it.
bool ShowCloneCurriculumPracticeDialog(int SourceId, TCloneParams &Params)
{
    auto dialog = std::make_unique<TDialogCloneCurriculumPracticeForm>();
    dialog->SourceId = SourceId;
    dialog->Params = &Params;
    return dialog->ShowModal() == mrOk;
}
