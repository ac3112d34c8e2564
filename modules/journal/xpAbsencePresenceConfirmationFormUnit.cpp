/*
 * Shows who is present and who is absent for one lesson in one week, and lets a teacher sign that
 * list with a checkbox. FormShow fills both grids from the journal, then loads the stored
 * confirmation row, if there is one. Ticking or clearing the box changes only the fields held in
 * memory; the database is written when the save button is clicked. FConfirmationKey and FSigner
 * together decide what that write is, with 0 meaning no stored row and no signature. FLoading
 * keeps the programmatic tick made during loading from being taken for the user's.
 */
#include "xpAbsencePresenceConfirmationFormUnit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kSignCaption = QStringLiteral(" Подпись");
const QString kTeacherCaption = QStringLiteral("Преподаватель: ");
const QString kTitleCaption = QStringLiteral("Расход личного состава на ");

// The name given here is the lookup key that the GridLoaded methods later pass to ColumnByName, so
// the two spellings must stay identical.
TcxTreeListColumn *listColumn(TxpTreeList *grid, const char *name, const QString &caption, const char *type)
{
    TcxTreeListColumn *c = grid->CreateColumn();
    c->setName(QString::fromLatin1(name));
    c->Caption()->setText(caption);
    c->DataBinding()->setValueType(QString::fromLatin1(type));
    return c;
}

// Gives an empty string when there is no user info, so the teacher label then shows just its
// caption.
QString userFullName()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->FullName : QString();
}

// Falls back to 0 without user info, the same value that FSigner holds for "not signed".
qint32 userMid()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

// The moment goes through a day-number value because that is what the text formatter is given.
QString momentText(const QDateTime &Moment)
{
    return xp::dateTimeToStr(xp::dateTimeToDays(Moment));
}

} // namespace

// The base is constructed in deferred mode so that the widgets exist before FinishCreate completes
// the creation.
TxpAbsencePresenceConfirmationForm::TxpAbsencePresenceConfirmationForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpAbsencePresenceConfirmationForm::~TxpAbsencePresenceConfirmationForm() = default;

// Builds the widgets from top to bottom and connects the signals last, when each handler's widgets
// already exist. The order in which columns are created matters, because fillList writes cells by
// position: 0 is the number, 1 the name and 2 the reason.
void TxpAbsencePresenceConfirmationForm::buildUi()
{
    setObjectName(QStringLiteral("xpAbsencePresenceConfirmationForm"));
    setWindowTitle(QStringLiteral("Расход личного состава — подтверждение"));
    resize(560, 600);
    auto *root = new QVBoxLayout(ClientArea());
    lbTitle = new QLabel(kTitleCaption, ClientArea());
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lbTitle);

    auto *present = new QLabel(QStringLiteral("Налицо:"), ClientArea());
    present->setObjectName(QStringLiteral("lbPresent"));
    root->addWidget(present);
    PresentGrid = new TxpTreeList(ClientArea());
    PresentGrid->setObjectName(QStringLiteral("PresentGrid"));
    listColumn(PresentGrid, "PresentGridNPPCol", QStringLiteral("№ п/п"), "Integer");
    listColumn(PresentGrid, "PresentGridFIOCol", QStringLiteral("Фамилия И.О."), "String");
    root->addWidget(PresentGrid, 1);

    auto *absent = new QLabel(QStringLiteral("Расход:"), ClientArea());
    absent->setObjectName(QStringLiteral("lbAbsent"));
    root->addWidget(absent);
    AbsentGrid = new TxpTreeList(ClientArea());
    AbsentGrid->setObjectName(QStringLiteral("AbsentGrid"));
    listColumn(AbsentGrid, "AbsentGridNPPCol", QStringLiteral("№ п/п"), "Integer");
    listColumn(AbsentGrid, "AbsentGridFIOCol", QStringLiteral("ФИО"), "String");
    listColumn(AbsentGrid, "AbsentGridReason", QStringLiteral("Виды расхода"), "String");
    root->addWidget(AbsentGrid, 1);
    // Read-only lists: no editing option.
    PresentGrid->setOptionsData({});
    AbsentGrid->setOptionsData({});
    PresentGrid->ApplyBands(0);
    AbsentGrid->ApplyBands(0);
    // Must follow the column creation above, since the column pointers are found by name in the
    // finished grids.
    PresentGridLoaded();
    AbsentGridLoaded();

    auto *sign = new QHBoxLayout;
    cxTeacherSign = new QCheckBox(kSignCaption, ClientArea());
    cxTeacherSign->setObjectName(QStringLiteral("cxTeacherSign"));
    // This width is for the bare caption; showSignMoment widens the box once a date is added, and
    // clearing the tick restores 66.
    cxTeacherSign->setFixedWidth(66);
    sign->addWidget(cxTeacherSign);
    lbTeacherFIO = new QLabel(kTeacherCaption, ClientArea());
    lbTeacherFIO->setObjectName(QStringLiteral("lbTeacherFIO"));
    sign->addWidget(lbTeacherFIO, 1);
    root->addLayout(sign);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSaveConfirmation = new TAdvGlowButton(ClientArea());
    btnSaveConfirmation->setObjectName(QStringLiteral("btnSaveConfirmation"));
    btnSaveConfirmation->setCaption(QStringLiteral("Сохранить"));
    buttons->addWidget(btnSaveConfirmation);
    btnCancel = new TAdvGlowButton(ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setCaption(QStringLiteral("Отменить"));
    btnCancel->setProperty("cancel", true);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    connect(cxTeacherSign, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cxTeacherSignChange"), [this] { cxTeacherSignChange(); }); });
    connect(btnSaveConfirmation, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnSaveConfirmationClick"), [this] { btnSaveConfirmationClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCancelClick"), [this] { btnCancelClick(); }); });
}

void TxpAbsencePresenceConfirmationForm::PresentGridLoaded()
{
    PresentGridNPPCol = PresentGrid->ColumnByName(QStringLiteral("PresentGridNPPCol"));
    PresentGridFIOCol = PresentGrid->ColumnByName(QStringLiteral("PresentGridFIOCol"));
}

void TxpAbsencePresenceConfirmationForm::AbsentGridLoaded()
{
    AbsentGridNPPCol = AbsentGrid->ColumnByName(QStringLiteral("AbsentGridNPPCol"));
    AbsentGridFIOCol = AbsentGrid->ColumnByName(QStringLiteral("AbsentGridFIOCol"));
    AbsentGridReason = AbsentGrid->ColumnByName(QStringLiteral("AbsentGridReason"));
}

// Turns a lesson's short name into the accusative form needed after "на" in the title. For
// example, "1-ая пара" becomes "1-ую пару", "3-я пара" becomes "3-ую пару", "2 пара" becomes "2
// пару" and a bare "4" becomes "4 пару". Blank input gives a placeholder instead of an empty
// phrase.
QString TxpAbsencePresenceConfirmationForm::LessonNumberAccusative(const QString &ShortName)
{
    QString name = ShortName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("??? пару");
    if (name.contains(QStringLiteral("-ая пара")))
        return name.replace(QStringLiteral("-ая пара"), QStringLiteral("-ую пару"));
    if (name.contains(QStringLiteral("-я пара")))
        return name.replace(QStringLiteral("-я пара"), QStringLiteral("-ую пару"));
    // This test has to come after the two above: their patterns also contain " пара", so running
    // it first would change the noun and leave the ordinal ending as it was.
    if (name.contains(QStringLiteral(" пара")))
        return name.replace(QStringLiteral(" пара"), QStringLiteral(" пару"));
    return name + QStringLiteral(" пару");
}

QString TxpAbsencePresenceConfirmationForm::ListSQL(qint32 Sheid, qint32 Week, bool Absent)
{
    // Only the GradeType 0 rows: a control lesson's second row would list
    // its learners twice. A reference value given twice counts once.
    return xp::format(
        QStringLiteral("select row_number() over (order by j.is_male desc, j.student) as Npp,\r\n"
                       "       coalesce(j.student, '??? ??? ??\?') as FIO, v.text as Reason\r\n"
                       "from journal j\r\n"
                       "left join lateral (select g.absent_sign, g.text from schedule_grades_values g\r\n"
                       "                    where g.value = j.grade order by g.absent_sign desc limit 1) v on true\r\n"
                       "where j.sheid = %0:d and j.instance = %1:d and j.mid not in (99999, 999999, 9999999)\r\n"
                       "  and coalesce(j.GradeType, 0) = 0 and coalesce(v.absent_sign, 0) %2:s 0\r\n"
                       "order by j.is_male desc, j.student;"),
        {Sheid, Week, Absent ? QStringLiteral("<>") : QStringLiteral("=")});
}

QString TxpAbsencePresenceConfirmationForm::ConfirmationSQL(qint32 Sheid, qint32 Week)
{
    return xp::format(QStringLiteral("select r.id, r.teacher_mid, coalesce(xp_f_get_mid_fio(r.teacher_mid, 0), '??? ??? "
                                     "??\?') as FIO, r.confirmation_date\r\nfrom "
                                     "qdm_sh_absence_or_presence_confirmation r\r\nwhere r.sheid = %0:d and r.week_id "
                                     "= %1:d;"),
                      {Sheid, Week});
}

// The date is inserted by a plain %s with no quotes around it, so SqlDateTimeLiteral has to
// deliver a complete SQL literal. RETURNING id hands the new key back to the save handler.
QString TxpAbsencePresenceConfirmationForm::InsertSQL(qint32 Sheid, qint32 Week, qint32 Signer,
                                                      const QDateTime &Moment)
{
    return xp::format(QStringLiteral("INSERT INTO qdm_sh_absence_or_presence_confirmation(sheid, week_id, teacher_mid, "
                                     "confirmation_date)\r\nVALUES (%0:d, %1:d, %2:d, %3:s) RETURNING id;"),
                      {Sheid, Week, Signer, SqlDateTimeLiteral(Moment)});
}

// Replaces signer and date in the existing row, so its id stays the same. The key is the last
// argument, matching index 2 in the template.
QString TxpAbsencePresenceConfirmationForm::UpdateSQL(qint32 Signer, const QDateTime &Moment, qint32 Key)
{
    return xp::format(QStringLiteral("UPDATE qdm_sh_absence_or_presence_confirmation SET\r\n\tteacher_mid = "
                                     "%0:d,\r\n\tconfirmation_date = %1:s\r\nWHERE id = %2:d;"),
                      {Signer, SqlDateTimeLiteral(Moment), Key});
}

QString TxpAbsencePresenceConfirmationForm::DeleteSQL(qint32 Key)
{
    return xp::format(QStringLiteral("DELETE FROM qdm_sh_absence_or_presence_confirmation\r\nWHERE id = %d;"), {Key});
}

// The lesson, date and discipline texts, as well as FSheid and FWeek, must be set before the form
// is shown, because they are read here. FLoading goes up before any loading, and LoadConfirmation
// lowers it as its final step, so that call has to stay last.
void TxpAbsencePresenceConfirmationForm::FormShow()
{
    TxpForm::FormShow();
    FChanged = false;
    FLoading = true;
    lbTitle->setText(lbTitle->text() + FLessonNumberText + u' ' + FLessonDateText + QStringLiteral("\r\n") +
                     QStringLiteral("по дисциплине «") + FDisciplineTitle + QStringLiteral("»"));
    LoadPresentList();
    LoadAbsentList();
    LoadConfirmation();
}

void TxpAbsencePresenceConfirmationForm::fillList(TxpTreeList *Grid, bool Absent)
{
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(ListSQL(FSheid, FWeek, Absent));
    Grid->BeginUpdate();
    Grid->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(0, q->FieldByName(QStringLiteral("Npp"))->AsInteger());
        n->setValue(1, q->FieldByName(QStringLiteral("FIO"))->AsString());
        // Only the absent grid has a third column, so the reason is written just for that list.
        if (Absent)
            n->setValue(2, q->FieldByName(QStringLiteral("Reason"))->AsString());
    }
    Grid->EndUpdate();
    Grid->FullRefresh();
}

void TxpAbsencePresenceConfirmationForm::LoadPresentList()
{
    fillList(PresentGrid, false);
}

void TxpAbsencePresenceConfirmationForm::LoadAbsentList()
{
    fillList(AbsentGrid, true);
}

// Rebuilds the caption from the constant instead of extending the current text, so repeated
// signing does not pile up dates.
void TxpAbsencePresenceConfirmationForm::showSignMoment()
{
    cxTeacherSign->setText(kSignCaption + QStringLiteral(" (") + momentText(FSignMoment) + u')');
    cxTeacherSign->setFixedWidth(186);
}

// Resets the signature state first, so a lesson without a row ends up with key 0 and signer 0.
// Only the first row of the result is used.
void TxpAbsencePresenceConfirmationForm::LoadConfirmation()
{
    QString signerName;
    FConfirmationKey = 0;
    FSigner = 0;
    FSignMoment = QDateTime();
    {
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(ConfirmationSQL(FSheid, FWeek));
        if (!q->Eof()) {
            FConfirmationKey = q->FieldByName(QStringLiteral("id"))->AsInteger();
            FSigner = q->FieldByName(QStringLiteral("teacher_mid"))->AsInteger();
            FSignMoment = q->FieldByName(QStringLiteral("confirmation_date"))->AsDateTime();
            signerName = q->FieldByName(QStringLiteral("FIO"))->AsString();
            // The name function gives an empty text, not null, for an unknown person.
            if (signerName.trimmed().isEmpty())
                signerName = QStringLiteral("??? ??? ??\?");
        }
    }
    if (FConfirmationKey != 0) {
        // This emits toggled, and cxTeacherSignChange returns early because FLoading is still
        // true. Without that guard, merely opening a signed lesson would replace the stored signer
        // and date with the current user and time.
        cxTeacherSign->setChecked(true);
        // A stored signature can be changed only by the person who made it or by an administrator;
        // for others the box is shown ticked but disabled.
        cxTeacherSign->setEnabled(FSigner == userMid() || xpApp().AdminGroup);
        showSignMoment();
        lbTeacherFIO->setText(lbTeacherFIO->text() + signerName);
    } else {
        lbTeacherFIO->setText(lbTeacherFIO->text() + userFullName());
    }
    FLoading = false;
}

// Records the new state in memory only. If an administrator clears another teacher's tick and sets
// it again, FSigner becomes the administrator, and saving updates the same row with that signer
// and a new date.
void TxpAbsencePresenceConfirmationForm::cxTeacherSignChange()
{
    if (FLoading)
        return;
    FChanged = true;
    if (cxTeacherSign->isChecked()) {
        FSignMoment = xp::now();
        FSigner = userMid();
        showSignMoment();
    } else {
        FSigner = 0;
        cxTeacherSign->setText(kSignCaption);
        cxTeacherSign->setFixedWidth(66);
        // From here on the next tick would be the current user's, so the label stops showing the
        // earlier signer.
        lbTeacherFIO->setText(kTeacherCaption + userFullName());
    }
}

// Picks the statement from key and signer. Key 0 with signer 15 inserts, key 7 with signer 15
// updates row 7, and key 7 with signer 0 deletes it. Key 0 with signer 0, as after ticking and
// clearing on an unsigned lesson, runs no SQL. If the box was never touched, FChanged is false and
// the stored date stays as it was.
void TxpAbsencePresenceConfirmationForm::btnSaveConfirmationClick()
{
    if (FChanged) {
        TxpDataModule &dm = *xpDataModule();
        if (FConfirmationKey == 0 && FSigner != 0) {
            QVariant key;
            dm.GetValueFromSQL(key, InsertSQL(FSheid, FWeek, FSigner, FSignMoment));
            // Keeping the new id means a further save would update this row instead of inserting a
            // second one.
            FConfirmationKey = key.toInt();
        } else if (FConfirmationKey != 0 && FSigner != 0) {
            dm.ExecuteSQL(UpdateSQL(FSigner, FSignMoment, FConfirmationKey));
        } else if (FConfirmationKey != 0) {
            dm.ExecuteSQL(DeleteSQL(FConfirmationKey));
            FConfirmationKey = 0;
        }
        FChanged = false;
    }
    SetModalResult(mrOk);
}

// Closes without SQL, so a changed tick is dropped.
void TxpAbsencePresenceConfirmationForm::btnCancelClick()
{
    SetModalResult(mrCancel);
}
