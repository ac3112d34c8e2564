/*
 * Builds and runs the signing dialog of one attestation sheet. On first show the form drops values
 * stored for another sheet, then lets the frame load the stored signatures and add the sheet's
 * examiners to the signer grid. Examiner rows live in the same grid as the ordinary signers and
 * are told apart by looking their person id up in ExamTeachers. On save the whole grid first goes
 * to a temporary table, then the examiner rows are removed, and the rest is stored and turned into
 * report variables. The order of those steps matters, since each one reads the grid as the
 * previous one left it.
 */
#include "xpSignaturesJournalCertFormUnit.h"

#include "Format.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "xpMainSignaturesFrameUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpMainSignaturesUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace journal_cert_signatures {

// The block name and the option's name together form the key, so the seven options share one
// block. The base Save is not called, so the signature fields of this object are not stored.
void TCheckValues::Save(const QString &Name)
{
    for (const auto &[box, value] : m_boxes)
        Connector()->WriteValue(Name, value, BoolText(box->isChecked()));
}

// Anything but "1", including a value that was never stored, unticks the box. setChecked() emits
// toggled when the state changes, so loading cxShowStatStrings also runs
// cxShowStatStringsChange().
void TCheckValues::Load(const QString &Name)
{
    for (const auto &[box, value] : m_boxes)
        box->setChecked(Connector()->ReadValue(Name, value) == QStringLiteral("1"));
}

void TCheckValues::ToReport(const QString &Prefix, TxpMemParamManager &Params)
{
    TSignature::ToReport(Prefix, Params);
    // With prefix "Cheked" the first option becomes the parameter "Cheked_HideGerbIsChecked",
    // holding "1" or "0".
    for (const auto &[box, value] : m_boxes)
        Params.SetParam(Prefix + u'_' + value, BoolText(box->isChecked()));
}

} // namespace journal_cert_signatures

namespace {
// Gives 0 when there is no user info; a connector with user 0 reads any user's value.
qint32 journalCertSignaturesUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}
} // namespace

TxpSignaturesJournalCertFrame::TxpSignaturesJournalCertFrame(QWidget *Parent) : TMainSignatureFrame(Parent)
{
    setObjectName(QStringLiteral("xpSignaturesJournalCertFrame"));
    SignTree->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // A signer's post may be typed or picked by its cell's button; the person
    // comes from the picker of its cell's button only.
    for (TcxTreeListColumn *c : {SignPostColumn, SignFIOColumn})
        c->setOptions({TcxTreeDataOption::tlEditing});
    SignFIOColumn->Properties()->setReadOnly(true);
    edtReportAcceptPost->setText(QString());
    auto *grid = new QGridLayout(ExtraArea);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto box = [this](const char *Name, const char *Caption) {
        auto *b = new QCheckBox(QString::fromUtf8(Caption), ExtraArea);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    cxCheckBox4 = box("cxCheckBox4", "Подпись (обязательная для заполнения)");
    cxCheckBox4->setChecked(true);
    cxButtonEdit1 = new TqdmButtonEdit(ExtraArea);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    cxLabel4 = new QLabel(QStringLiteral("ФИО"), ExtraArea);
    cxLabel4->setObjectName(QStringLiteral("cxLabel4"));
    cxButtonEdit2 = new TqdmButtonEdit(ExtraArea);
    cxButtonEdit2->setObjectName(QStringLiteral("cxButtonEdit2"));
    grid->addWidget(cxCheckBox4, 0, 0, 1, 2);
    grid->addWidget(cxButtonEdit1, 1, 0, 1, 2);
    grid->addWidget(cxLabel4, 2, 0);
    grid->addWidget(cxButtonEdit2, 2, 1);
    cxCheckBox1 = box("cxCheckBox1", "Добавить фамилию экзаменатора и членов комиссии");
    cxCheckBox2 = box("cxCheckBox2", "Скрыть герб и эмблему");
    cxCheckBox3 = box("cxCheckBox3", "Скрыть номер");
    cxCheckBox5 = box("cxCheckBox5", "Скрыть слова Экзаменационная комиссия");
    cxShowStatStrings = box("cxShowStatStrings", "Вывод итогов построчно прописью");
    cxHideCalculate = box("cxHideCalculate", "Скрыть подсчет процентов при подсчете итогов");
    chbHideTeachersFullName = box("chbHideTeachersFullName", "Скрыть ФИО преподавателя");
    chbHideCalculationResults = box("chbHideCalculationResults", "Скрыть рез-ты подсчетов");
    // Rows 0 to 2 hold the second chief's controls, so the eight boxes take rows 3 to 10.
    int row = 3;
    for (QCheckBox *b : {cxCheckBox1, cxCheckBox2, cxCheckBox3, cxCheckBox5, cxShowStatStrings, cxHideCalculate,
                         chbHideTeachersFullName, chbHideCalculationResults})
        grid->addWidget(b, row++, 0, 1, 2);
    // clicked comes only from the user, so setting this box in code does not touch the examiner
    // rows. The next box uses toggled, because its dependent box must also follow a value set by
    // Load().
    connect(cxCheckBox1, &QCheckBox::clicked, this, [this] { cxCheckBox1Click(); });
    connect(cxShowStatStrings, &QCheckBox::toggled, this, [this] { cxShowStatStringsChange(); });
    cxButtonEdit1->setOnButtonClick([this](QObject *) { cxButtonEdit1PropertiesButtonClick(); });
    cxButtonEdit2->setOnButtonClick([this](QObject *) { cxButtonEdit2PropertiesButtonClick(); });
    // A typed text replaces the chosen post or person.
    connect(cxButtonEdit1->InnerEdit(), &QLineEdit::editingFinished, this, [this] { cxButtonEdit1->setKeyValue(0); });
    connect(cxButtonEdit2->InnerEdit(), &QLineEdit::editingFinished, this, [this] { cxButtonEdit2->setKeyValue(0); });
}

TxpSignaturesJournalCertFrame::~TxpSignaturesJournalCertFrame() = default;

// ReportID must be set before this call: the connectors take it when they are built and do not
// follow later changes of the field.
void TxpSignaturesJournalCertFrame::LoadSignatures()
{
    TMainSignatureFrame::LoadSignatures();
    const qint32 mid = journalCertSignaturesUserMid();
    // cxHideCalculate stands before cxShowStatStrings on purpose of loading: if both are stored as
    // "1", the later tick clears and hides the earlier one. In the reverse order cxHideCalculate
    // would end up ticked while hidden.
    CheckValues = std::make_unique<journal_cert_signatures::TCheckValues>(
        ReportID, mid,
        std::vector<std::pair<QCheckBox *, QString>>{
            {cxCheckBox2, QStringLiteral("HideGerbIsChecked")},
            {cxCheckBox3, QStringLiteral("HideNumberIsChecked")},
            {cxCheckBox5, QStringLiteral("HideWerdsCommissionIsChecked")},
            {cxHideCalculate, QStringLiteral("HideCalculateIsChecked")},
            {cxShowStatStrings, QStringLiteral("ShowStatStringsIsChecked")},
            {chbHideTeachersFullName, QStringLiteral("HideTeachersFullNameIsChecked")},
            {chbHideCalculationResults, QStringLiteral("HideCalculationResultsIsChecked")}});
    CheckValues->Load(QStringLiteral("Cheked"));
    ExtendedBoss = std::make_unique<TBoss>(ReportID, mid);
    ExtendedBoss->DateEdit = ReportSignDate;
    ExtendedBoss->CheckBox = cxCheckBox4;
    ExtendedBoss->PostEdit = cxButtonEdit1;
    ExtendedBoss->FIOEdit = cxButtonEdit2;
    ExtendedBoss->Load(QStringLiteral("ExtendedBoss"));
    // A second load would otherwise append the examiners to the old list. With the list empty the
    // next call adds no row and just refreshes the view; the rows come with LoadExamTeachers().
    ClearExamTeachers();
    AddExamTeacherRows();
}

// Collects the teachers of the scheduled lesson (sort key 0) and the sheet's members with a
// non-blank type (sort key 1). DISTINCT ON keeps the first row per person in sort key order, so
// someone who is both appears once, as the lesson's teacher. The outer ORDER BY then puts the
// lesson's teachers before the members. The list is appended to, so LoadSignatures() has to clear
// it first.
void TxpSignaturesJournalCertFrame::LoadExamTeachers(qint32 SheetId)
{
    auto q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT mid, fio, type, pid, pos_name FROM ( \r\n"
            "  SELECT DISTINCT ON (t.mid) t.mid, xp_f_get_mid_fio(t.mid, 0) AS fio, t.type, t.sort_key, \r\n"
            "         pos.pid, pos.name AS pos_name \r\n"
            "  FROM ( \r\n"
            "    SELECT unnest(sh.teacher_mid) AS mid, ''::text AS type, 0 AS sort_key \r\n"
            "    FROM journalcertification jc \r\n"
            "    JOIN qdm_schedule sh ON sh.sheid = jc.f_qdm_schedule \r\n"
            "    JOIN qdm_weeks w ON w.week_id = jc.f_qdm_weeks AND qdm_week_variant(w.week_id) = sh.sh_var_id \r\n"
            "    WHERE jc.jcid = %0:d \r\n"
            "    UNION ALL \r\n"
            "    SELECT jcm.mid, jcm.\"teacherType\", 1 \r\n"
            "    FROM JournalCertificationMembers jcm \r\n"
            "    WHERE jcm.jcid = %0:d AND TRIM(COALESCE(jcm.\"teacherType\", '')) <> '' \r\n"
            "  ) t \r\n"
            "  LEFT JOIN xp_personal_file pf ON pf.mid = t.mid \r\n"
            "  LEFT JOIN positions pos ON pos.pid = pf.\"Position\" \r\n"
            "  WHERE t.mid IS NOT NULL \r\n"
            "  ORDER BY t.mid, t.sort_key \r\n"
            ") e ORDER BY sort_key, type, fio "),
        {SheetId}));
    for (; !q->Eof(); q->Next()) {
        TExamTeacher t;
        t.Mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
        t.Name = q->FieldByName(QStringLiteral("fio"))->AsString();
        t.PostId = q->FieldByName(QStringLiteral("pid"))->AsInteger();
        // Post id 0 stands for no post, and the name is then left empty to match.
        t.PostName = t.PostId ? q->FieldByName(QStringLiteral("pos_name"))->AsString() : QString();
        ExamTeachers.push_back(t);
    }
    AddExamTeacherRows();
}

TcxTreeListNode *TxpSignaturesJournalCertFrame::FindSignerRow(qint32 Mid) const
{
    for (int i = 0; i < SignTree->GetRowsCount(); ++i) {
        TcxTreeListNode *n = SignTree->getItem(i);
        if (n->getValue(SignFIOIDCol->GetItemIndex()).toInt() == Mid)
            return n;
    }
    return nullptr;
}

// May be called repeatedly: a person who already has a row, whether stored as a signer or added
// earlier, is skipped. Does nothing until Body exists.
void TxpSignaturesJournalCertFrame::AddExamTeacherRows()
{
    if (!Body)
        return;
    for (const TExamTeacher &t : ExamTeachers) {
        if (FindSignerRow(t.Mid))
            continue;
        TcxTreeListNode *n = SignTree->Add();
        Body->SetRow(n, t.PostId, t.Mid, t.PostName, t.Name, false);
    }
    Body->UpdateView();
}

// Rows are matched by person id alone, so a row the user picked by hand for one of the examiners
// goes as well.
void TxpSignaturesJournalCertFrame::RemoveExamTeacherRows()
{
    SignTree->BeginUpdate();
    // Counts down because deleting a row shifts the ones after it; going up, the row after a
    // deleted one would be skipped.
    for (int i = SignTree->GetRowsCount() - 1; i >= 0; --i) {
        TcxTreeListNode *n = SignTree->getItem(i);
        if (!ExamTeacherName(n->getValue(SignFIOIDCol->GetItemIndex()).toInt()).isEmpty())
            n->Delete();
    }
    SignTree->EndUpdate();
}

QString TxpSignaturesJournalCertFrame::ExamTeacherName(qint32 Mid) const
{
    for (const TExamTeacher &t : ExamTeachers)
        if (t.Mid == Mid)
            return t.Name;
    return QString();
}

void TxpSignaturesJournalCertFrame::ClearExamTeachers()
{
    ExamTeachers.clear();
}

// Writes the grid, in row order, to a temporary table. The table is created anew before the row
// check, so an empty grid leaves an empty table and not the rows of an earlier print.
void TxpSignaturesJournalCertFrame::FillAddSignatures()
{
    xpDataModule()->ExecuteSQL(QStringLiteral(
        " DROP TABLE IF EXISTS tmp_add_report_signatures;  CREATE TEMPORARY TABLE tmp_add_report_signatures  ( mid "
        "integer, FIO varchar(255), postId integer, Post varchar(255), rank varchar(255));"));
    if (SignTree->GetRowsCount() == 0)
        return;
    QString sql = QStringLiteral(" INSERT INTO tmp_add_report_signatures ");
    for (int i = 0; i < SignTree->GetRowsCount(); ++i) {
        TcxTreeListNode *n = SignTree->getItem(i);
        const qint32 mid = n->getValue(SignFIOIDCol->GetItemIndex()).toInt();
        if (!ExamTeacherName(mid).isEmpty()) {
            // Ids as numbers, texts as literals: the grid's texts may be typed.
            const QString id = QString::number(mid);
            // Name and post come from the grid as the user left them, while the rank is read from
            // the personal file. NULLIF turns the "без звания" title into null, so no rank is
            // given for it. An examiner without a personal file yields no row.
            sql += xp::format(
                QStringLiteral(" SELECT %0:s as mid, %1:s as FIO, %2:s as postId, %3:s as Post, NULLIF(mr.title, 'без "
                               "звания') as rank FROM xp_Personal_File pf LEFT JOIN military_rank mr ON mr.id_mil_rank = "
                               "pf.\"MilitaryRank\"  WHERE mid = %0:s UNION ALL"),
                {id, qdmDataSet::SqlStringLiteral(n->getValue(SignFIOColumn->GetItemIndex()).toString()),
                 QString::number(n->getValue(SignPostIDCol->GetItemIndex()).toInt()),
                 qdmDataSet::SqlStringLiteral(n->getValue(SignPostColumn->GetItemIndex()).toString())});
        } else {
            // A signer who is no examiner becomes a blank line: 38 spaces for the name and 25 for
            // the post, with ids 0.
            sql += QStringLiteral(" SELECT 0 as mid, '") + QString(38, u' ') + QStringLiteral("' as FIO, 0 as postId, '")
                   + QString(25, u' ') + QStringLiteral("' as Post, '' as rank UNION ALL");
        }
    }
    // Each part ends in "UNION ALL", which is 9 characters, so this cuts the last one and leaves a
    // valid statement. It relies on the loop having run at least once, which the row check above
    // ensures.
    sql.chop(9);
    xpDataModule()->ExecuteSQL(sql);
}

// FillAddSignatures() must run while the examiner rows are still in the grid, and their removal
// must come before Body is saved, or they would return as ordinary signers at the next load.
// Body's temporary table is also filled after the removal. Without Params the values are stored,
// but no report variables are made.
void TxpSignaturesJournalCertFrame::SaveSignatures()
{
    Boss->Save(QStringLiteral("Boss"));
    Footer->Save(QStringLiteral("Footer"));
    FillAddSignatures();
    // The examiners are not stored with the signer list.
    RemoveExamTeacherRows();
    Body->Save(QStringLiteral("Body"));
    Hider->Save(QStringLiteral("Hider"));
    CheckValues->Save(QStringLiteral("Cheked"));
    ExtendedBoss->Save(QStringLiteral("ExtendedBoss"));
    if (!Params)
        return;
    Boss->ToReport(QStringLiteral("Boss"), *Params);
    Footer->ToReport(QStringLiteral("Footer"), *Params);
    Body->ToTemporaryTable(QStringLiteral("Body"), *Params);
    Hider->ToReport(QStringLiteral("Hider"), *Params);
    CheckValues->ToReport(QStringLiteral("Cheked"), *Params);
    ExtendedBoss->ToReport(QStringLiteral("ExtendedBoss"), *Params);
    Params->SetParam(QStringLiteral("ShowLector"), cxCheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TxpSignaturesJournalCertFrame::cxCheckBox1Click()
{
    if (cxCheckBox1->isChecked())
        AddExamTeacherRows();
    else
        RemoveExamTeacherRows();
}

// ExtendedBoss does not exist before LoadSignatures(), so an earlier click does nothing.
void TxpSignaturesJournalCertFrame::cxButtonEdit1PropertiesButtonClick()
{
    if (ExtendedBoss)
        ExtendedBoss->PickPost();
}

void TxpSignaturesJournalCertFrame::cxButtonEdit2PropertiesButtonClick()
{
    if (ExtendedBoss)
        ExtendedBoss->PickPerson();
}

// Keeps the two options exclusive: the percentage box is cleared before it is hidden, so no
// invisible tick is saved. Unticking shows it again but does not bring its old tick back.
void TxpSignaturesJournalCertFrame::cxShowStatStringsChange()
{
    if (cxShowStatStrings->isChecked()) {
        cxHideCalculate->setChecked(false);
        cxHideCalculate->setVisible(false);
    } else {
        cxHideCalculate->setVisible(true);
    }
}

TxpSignaturesJournalCertForm::TxpSignaturesJournalCertForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("xpSignaturesJournalCertForm"));
    setWindowTitle(QStringLiteral("Экзаменационная ведомость"));
    auto *root = new QVBoxLayout(this);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *titles = new QHBoxLayout(Panel2);
    cbTitleE = new QCheckBox(QStringLiteral("Экзаменационная ведомость"), Panel2);
    cbTitleE->setObjectName(QStringLiteral("cbTitleE"));
    cbTitleZ = new QCheckBox(QStringLiteral("Зачетная ведомость"), Panel2);
    cbTitleZ->setObjectName(QStringLiteral("cbTitleZ"));
    // Both start ticked, which gives the combined title unless the user changes them.
    cbTitleE->setChecked(true);
    cbTitleZ->setChecked(true);
    titles->addWidget(cbTitleE);
    titles->addWidget(cbTitleZ);
    titles->addStretch(1);
    root->addWidget(Panel2);
    xpSignaturesJournalCertFrame = new TxpSignaturesJournalCertFrame(this);
    root->addWidget(xpSignaturesJournalCertFrame, 1);
    Panel1 = CreateSigningButtonPanel(this, SaveButton, CancelButton);
    root->addWidget(Panel1);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    resize(620, 720);
}

TxpSignaturesJournalCertForm::~TxpSignaturesJournalCertForm() = default;

// A dialog can get further show events, for instance after being hidden and shown again. Loading
// again would overwrite what the user has entered, so FormShow() runs for the first one only.
void TxpSignaturesJournalCertForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// ReportID, SheetID and Params must be set before the dialog is shown; Params is read here without
// a null check.
void TxpSignaturesJournalCertForm::FormShow()
{
    // Stored values live only while the dialog is reopened for the sheet
    // they were last saved for.
    SheetBlock = std::make_unique<TSignature>(ReportID, SheetID);
    // The sheet id takes the connector's user slot and is also kept as the block's PersonID, which
    // serves as the mark of the sheet. If the loaded mark differs, the DELETE removes the report's
    // stored values for every user and sheet. This has to happen before LoadSignatures(), which
    // would otherwise fill the frame with the other sheet's values.
    SheetBlock->Load(QStringLiteral("jcid"));
    if (SheetBlock->PersonID != SheetID)
        xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("DELETE FROM xp_report_signatures_new WHERE report_id = %0:d"),
                                              {ReportID}));
    // Gives SaveButtonClick() the mark to store, so that reopening the same sheet finds its
    // values.
    SheetBlock->PersonID = SheetID;

    TxpSignaturesJournalCertFrame *f = xpSignaturesJournalCertFrame;
    f->ReportID = ReportID;
    f->Params = Params;
    f->LoadSignatures();
    f->LoadExamTeachers(SheetID);

    QVariant zez;
    xpDataModule()->GetValueFromSQL(
        zez, xp::format(QStringLiteral("SELECT template_ZEZ FROM journalcertification WHERE jcid = %0:d; "), {SheetID}));
    // An empty or zero value keeps the full dialog. Otherwise the title panel is hidden with both
    // boxes still ticked, so the run reports both titles, and the acceptance box is forced on
    // where the user cannot change it.
    if (!xp::varIsEmptyOrNull(zez) && zez.toInt() != 0) {
        Panel2->setVisible(false);
        f->cbReportAccept->setChecked(true);
        f->cbReportAccept->setVisible(false);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 f->lblReportSignDate1, f->ReportSignDate1, f->cxCheckBox4, f->cxButtonEdit1, f->cxLabel3, f->ReportSignDate,
                 f->cxLabel4, f->cxButtonEdit2, f->cbHideBuilder, f->cxCheckBox5, f->cxShowStatStrings, f->cxCheckBox2,
                 f->cxHideCalculate})
            w->setVisible(false);
    }

    // The sheet's kind: credits without a grade (7, 8) list no examiners.
    const QString kind = xp::varToStr(Params->GetParam(QStringLiteral("Тип_ведомости"))).trimmed();
    // Unticking leaves the examiner rows in the grid.
    f->cxCheckBox1->setChecked(kind != QStringLiteral("7") && kind != QStringLiteral("8"));
    // setChecked() emits no clicked signal, so the handler is called by hand. Examiners already
    // added by LoadExamTeachers() are skipped, so no row is doubled.
    if (f->cxCheckBox1->isChecked())
        f->cxCheckBox1Click();
    // Overrides the stored state: the second chief's box starts ticked at each opening.
    f->cxCheckBox4->setChecked(true);
}

// The sheet mark is stored along with the values, since without it the next opening would delete
// them. The two parameters set here come from boxes whose state SaveSignatures() does not alter.
void TxpSignaturesJournalCertForm::SaveButtonClick()
{
    SheetBlock->Save(QStringLiteral("jcid"));
    TxpSignaturesJournalCertFrame *f = xpSignaturesJournalCertFrame;
    if (Params) {
        Params->SetParam(QStringLiteral("ShowComission"), f->cxCheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        Params->SetParam(QStringLiteral("HideTeachers"),
                         f->chbHideTeachersFullName->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    f->SaveSignatures();
    // Saved only once every save went through: a failed one leaves the
    // dialog open, and a later close box is no confirmation.
    Saved = true;
    accept();
}

void TxpSignaturesJournalCertForm::CancelButtonClick()
{
    Saved = false;
    reject();
}

// Saved, not the result of exec(), decides the answer. The boxes are read while the form still
// exists and are copied after a cancel too; ShowJournalCertSignatures() ignores them in that case.
bool RunSignaturesJournalCertForm(TSigningDialogRun &Run)
{
    TxpSignaturesJournalCertForm form(QApplication::activeWindow());
    form.ReportID = Run.ReportId;
    form.Params = Run.Params;
    form.SheetID = Run.SheetId;
    form.exec();
    Run.TitleE = form.cbTitleE->isChecked();
    Run.TitleZ = form.cbTitleZ->isChecked();
    Run.AddSignatures = form.xpSignaturesJournalCertFrame->cxCheckBox1->isChecked();
    return form.Saved;
}
