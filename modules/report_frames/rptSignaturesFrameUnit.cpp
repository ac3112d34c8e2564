/*
 * Edits the signers and the approver printed under a report, and turns them into the parameters
 * the print reads. LoadSignatures resets the controls and fills them from the stored settings and
 * signer rows, the pickers and cell edits change them, SaveSignatures writes them back, and
 * SetReportVariables or ClearReportVariables puts the result into the print parameters. Ids travel
 * beside the shown texts: a signer's in hidden columns of the tree, the approver's in the "Tag"
 * property of the two line edits. The tree's own "Tag" is the changed mark that decides whether
 * SaveSignatures replaces the stored signer list. The column pointers must be resolved by
 * SignTreeLoaded before rows are added or read.
 */
#include "rptSignaturesFrameUnit.h"

#include "AdvGlowButton.h"
#include "Variants.h"
#include "Clock.h"
#include "ModuleSql.h"
#include "Format.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpLookupFormUnit.h"
#include "xpUtilUnit.h"
#include "xpMainSignaturesFrameUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// The words go into the SQL text through %s without quotes, so they have to stay valid boolean
// literals.
QString signBool(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// Goes through the text form, so it takes both picker results and parameter values. " 12 " gives
// 12, while an empty, null, non-numeric or out-of-range value gives 0, which the callers treat as
// "nobody" or "nothing chosen".
int signInt(const QVariant &Value)
{
    bool ok = false;
    const int v = Value.toString().trimmed().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

TSignaturesFrame::TSignaturesFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("SignaturesFrame"));
    auto *root = new QVBoxLayout(this);
    pnlApprove = new QFrame(this);
    pnlApprove->setObjectName(QStringLiteral("pnlApprove"));
    auto *approve = new QFormLayout(pnlApprove);
    cbReportAccept = new QCheckBox(QStringLiteral("Утверждает"), pnlApprove);
    cbReportAccept->setObjectName(QStringLiteral("cbReportAccept"));
    approve->addRow(cbReportAccept);
    edtReportAcceptPost = new QLineEdit(pnlApprove);
    edtReportAcceptPost->setObjectName(QStringLiteral("edtReportAcceptPost"));
    // The text is display only. The id that is saved and used in queries is kept in the "Tag"
    // property, so text and tag have to be changed together.
    edtReportAcceptPost->setReadOnly(true);
    approve->addRow(QStringLiteral("Должность"), edtReportAcceptPost);
    edtReportAcceptFIO = new QLineEdit(pnlApprove);
    edtReportAcceptFIO->setObjectName(QStringLiteral("edtReportAcceptFIO"));
    edtReportAcceptFIO->setReadOnly(true);
    approve->addRow(QStringLiteral("ФИО"), edtReportAcceptFIO);
    root->addWidget(pnlApprove);
    connect(cbReportAccept, &QCheckBox::toggled, this, [this] { cbReportAcceptPropertiesEditValueChanged(); });

    SignTree = new TcxTreeList(this);
    SignTree->setObjectName(QStringLiteral("SignTree"));
    SignTree->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListBand *band = SignTree->Bands().Add();
    struct TDef
    {
        const char *name, *caption, *type;
        bool visible;
    };
    // The names must match the ones SignTreeLoaded looks up, or the column pointer for that name
    // is not found. The hidden columns hold what the user does not edit directly: the two ids, the
    // role and the read-only flag. Captions are Cyrillic and are therefore read as UTF-8, names
    // and types as Latin-1.
    static const TDef defs[] = {{"SignPostColumn", "Должность", "String", true},
                                {"SignFIOColumn", "ФИО", "String", true},
                                {"SignPostIDCol", "", "Integer", false},
                                {"SignFIOIDCol", "", "Integer", false},
                                {"SignRoleColumn", "Роль", "String", false},
                                {"SignTypeColumn", "Приемная комиссия", "String", true},
                                {"SignReadOnlyColumn", "", "Boolean", false},
                                {"SignDateColumn", "Дата", "DateTime", true}};
    for (const TDef &d : defs) {
        TcxTreeListColumn *c = SignTree->CreateColumn(band);
        c->setName(QString::fromLatin1(d.name));
        c->Caption()->setText(QString::fromUtf8(d.caption));
        c->DataBinding()->setValueType(QString::fromLatin1(d.type));
        c->setVisible(d.visible);
        c->setWidth(d.visible ? 180 : 40);
    }
    // The handler has to be in place before loaded() is called, because it fills the column
    // pointers that the following lines dereference.
    SignTree->setOnLoaded([this](QObject *) { SignTreeLoaded(); });
    SignTree->loaded();
    SignFIOColumn->Properties()->setReadOnly(true);
    // Every shown cell opens its editor: the post is typed or picked by its
    // button, the person picked by its button (its text is read-only), the
    // commission type and the date are typed.
    for (TcxTreeListColumn *c : {SignPostColumn, SignFIOColumn, SignTypeColumn, SignDateColumn})
        c->setOptions({TcxTreeDataOption::tlEditing});
    for (TcxTreeListColumn *c : {SignPostColumn, SignFIOColumn})
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceButtonEdit);
    SignPostColumn->Properties()->setOnButtonClick([this](QObject *) { SignPostColumnPropertiesButtonClick(); });
    SignFIOColumn->Properties()->setOnButtonClick([this](QObject *) { SignFIOColumnPropertiesButtonClick(); });
    // An edit in any cell marks the whole list as changed, since the list is saved as a whole and
    // not row by row.
    SignTree->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { SignTreeEdited(); });
    // A typed character: a read-only signer's post takes none.
    SignTree->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers) {
        // The range runs from space to the end of Latin-1 (0x20 to 0xFF). Qt gives keys such as
        // the arrows, Tab and Enter codes from 0x01000000 up, so they pass untouched. Setting Key
        // to 0 drops the character.
        if (Key >= Qt::Key_Space && Key <= Qt::Key_ydiaeresis && SignTreeKeyPress(QString()))
            Key = 0;
    });
    root->addWidget(SignTree, 1);

    // The two button members are handed over here and connected afterwards, so this call has to
    // come before both connects.
    AddSignerButtons(this, root, AddSignature, RemoveSignature);
    connect(AddSignature, &QPushButton::clicked, this, [this] { AddSignatureClick(); });
    // The approver's post and person come from their pickers only.
    for (QLineEdit *e : {edtReportAcceptPost, edtReportAcceptFIO}) {
        // Each button becomes a further row at the end of the approval form and is named after its
        // line edit, for example "edtReportAcceptPostButton". The lambda copies the pointer e,
        // because the loop variable is gone by the time of the click.
        auto *button = new TAdvGlowButton(pnlApprove);
        button->setText(QStringLiteral("..."));
        // In a dialog an auto-default button can be triggered by Enter pressed in another field,
        // which would open a picker unasked.
        button->setAutoDefault(false);
        button->setObjectName(e->objectName() + QStringLiteral("Button"));
        static_cast<QFormLayout *>(pnlApprove->layout())->addRow(QString(), button);
        connect(button, &QPushButton::clicked, this, [this, e] {
            if (e == edtReportAcceptPost)
                edtReportAcceptPostPropertiesButtonClick();
            else
                edtReportAcceptFIOPropertiesButtonClick();
        });
    }
    connect(RemoveSignature, &QPushButton::clicked, this, [this] { RemoveSignatureClick(); });

    auto *bottom = new QFormLayout;
    ReportSignDate = new TcxRxDateEdit(this);
    ReportSignDate->setObjectName(QStringLiteral("ReportSignDate"));
    bottom->addRow(QStringLiteral("Дата подписи"), ReportSignDate);
    cbHideBuilder = new QCheckBox(QStringLiteral("Скрыть колонтитулы кто и когда создавал отчет"), this);
    cbHideBuilder->setObjectName(QStringLiteral("cbHideBuilder"));
    bottom->addRow(cbHideBuilder);
    root->addLayout(bottom);
}

TSignaturesFrame::~TSignaturesFrame() = default;

// Non-zero means the rows differ from what is stored and SaveSignatures has to rewrite them. A tag
// that was never set reads as 0, that is, unchanged.
int TSignaturesFrame::SignersChanged() const
{
    return SignTree->property("Tag").toInt();
}

// LoadSignatures sets 0 before it adds rows; edits, removals and picks set 1. Saving does not
// reset the mark, so a second save without a new load writes the list again.
void TSignaturesFrame::SetSignersChanged(int Value)
{
    SignTree->setProperty("Tag", Value);
}

// The position id of the approver, 0 when no post is chosen. It is read from the tag and not from
// the shown text.
int TSignaturesFrame::ApprovalPost() const
{
    return edtReportAcceptPost->property("Tag").toInt();
}

// The person id of the approver, 0 when nobody is chosen.
int TSignaturesFrame::ApprovalPerson() const
{
    return edtReportAcceptFIO->property("Tag").toInt();
}

// Resolves the columns by name, so their order in the tree does not matter. It runs once from the
// constructor through the loaded handler and again at the start of each LoadSignatures.
void TSignaturesFrame::SignTreeLoaded()
{
    SignPostColumn = SignTree->ColumnByName(QStringLiteral("SignPostColumn"));
    SignFIOColumn = SignTree->ColumnByName(QStringLiteral("SignFIOColumn"));
    SignPostIDCol = SignTree->ColumnByName(QStringLiteral("SignPostIDCol"));
    SignFIOIDCol = SignTree->ColumnByName(QStringLiteral("SignFIOIDCol"));
    SignRoleColumn = SignTree->ColumnByName(QStringLiteral("SignRoleColumn"));
    SignTypeColumn = SignTree->ColumnByName(QStringLiteral("SignTypeColumn"));
    SignReadOnlyColumn = SignTree->ColumnByName(QStringLiteral("SignReadOnlyColumn"));
    SignDateColumn = SignTree->ColumnByName(QStringLiteral("SignDateColumn"));
}

// Tells whether the person still works in the post, so that a stored signer can be replaced when
// the post has passed to someone else. The person must have a teachers row and a personal file
// with that position and the working status.
bool TSignaturesFrame::PersonHoldsPost(int Post, int Person)
{
    // An incomplete pair counts as valid, so it is not replaced: post 7 with person 0 stays
    // without a person, and person 42 with post 0 keeps that person.
    if (Post == 0 || Person == 0)
        return true;
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT 1 FROM teachers t  JOIN xp_personal_file pf ON  pf.mid = t.mid   JOIN positions p ON p.pid = "
                       "pf.\"Position\"  WHERE p.pid = %d AND t.mid = %d AND pf.WorkStatus = 'Работает'"),
        {Post, Person}));
    return !q->Eof();
}

// Gives the id of someone who works in the post, or 0 for post 0 and for a post nobody works in.
// The query has no ordering, so among several holders the database decides which one comes back.
int TSignaturesFrame::FirstWorkingHolder(int Post)
{
    if (Post == 0)
        return 0;
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT t.mid FROM teachers t  JOIN xp_personal_file pf ON  pf.mid = t.mid   JOIN positions p ON p.pid "
                       "= pf.\"Position\"  WHERE p.pid = %d  AND pf.WorkStatus = 'Работает'  LIMIT 1"),
        {Post}));
    return q->Eof() ? 0 : q->Fields()[0]->AsInteger();
}

// Adds one row at the end with both the visible texts and the hidden ids. It leaves the changed
// mark alone, so loading can use it without making the list look edited; callers that change the
// list set the mark themselves.
void TSignaturesFrame::appendSigner(int Post, int Person, const QString &PostText, const QString &Name,
                                    const QVariant &Role, const QVariant &Type, bool ReadOnly)
{
    TcxTreeListNode *n = SignTree->Add();
    n->setValue(SignPostIDCol->ItemIndex(), Post);
    n->setValue(SignFIOIDCol->ItemIndex(), Person);
    n->setValue(SignPostColumn->ItemIndex(), PostText);
    n->setValue(SignFIOColumn->ItemIndex(), Name);
    n->setValue(SignRoleColumn->ItemIndex(), Role);
    n->setValue(SignTypeColumn->ItemIndex(), Type);
    n->setValue(SignReadOnlyColumn->ItemIndex(), ReadOnly);
    // The signer queries carry no date, so a new row starts with today at midnight.
    n->setValue(SignDateColumn->ItemIndex(), QDateTime(xp::today(), QTime(0, 0)));
}

// Without Params the approver comes from the stored settings; with Params the approval comes from
// a parameter set instead, though still only for a report that has a settings row and while the
// approval panel is not hidden. The signer rows come from the database in both cases. Everything
// is reset first, so a report with nothing stored shows empty defaults and not the values of the
// report loaded before it.
void TSignaturesFrame::LoadSignatures(const QString &ReportName, const TxpMemParamManager *Params)
{
    // 1.-2.
    SignTreeLoaded();
    cbReportAccept->setChecked(false);
    cbHideBuilder->setChecked(false);
    edtReportAcceptPost->setProperty("Tag", 0);
    edtReportAcceptFIO->setProperty("Tag", 0);
    // Loading switches this off, so a caller that wants blank rows stored has to set it after the
    // load and before SaveSignatures.
    KeepEmptyRows = false;
    SetSignersChanged(0);
    SignTree->Clear();
    edtReportAcceptPost->setText(QStringLiteral("нет"));
    edtReportAcceptFIO->setText(QStringLiteral("нет выбран"));
    ReportSignDate->setDate(xp::today());
    // 3.-4.
    const QString name = SqlStringLiteral(ReportName);
    // The position is joined with LEFT JOIN, so a settings row without an approving post is still
    // found. The inner join to xp_report means that an unknown report name gives no row and the
    // defaults stay.
    const auto settings = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT  acceptpost,acceptmid, isaccepted,hidebuilder,  xp_f_get_mid_fio(acceptmid,0) as fio,  pos.name "
                       "as position FROM xp_report_sign_settings s  JOIN xp_report r ON r.xp_rpt_id = s.report  LEFT JOIN "
                       "positions pos ON pos.pid=acceptpost  WHERE r.name = %s LIMIT 1"),
        {name}));
    // isHidden() asks about the panel itself and not whether it is on screen, so a frame whose
    // parent is not shown yet can still load its approver.
    if (!settings->Eof() && !pnlApprove->isHidden()) {
        if (Params) {
            // Compares with "1", the same form in which SetReportVariables writes this parameter.
            cbReportAccept->setChecked(Params->GetParam(QStringLiteral("Is_approved")).toString() == QStringLiteral("1"));
            const int person = signInt(Params->GetParam(QStringLiteral("Approval_Mid")));
            edtReportAcceptFIO->setProperty("Tag", person);
            // The parameters name just the person, so the post is looked up from the personal
            // file. A person without a position gives 0.
            edtReportAcceptPost->setProperty(
                "Tag", xp::sqlInt(xp::format(QStringLiteral("SELECT pid FROM positions  p  JOIN xp_personal_file pf ON "
                                                            "pf.\"Position\" = p.pid WHERE pf.mid = %d"),
                                             {person}),
                                  0));
            edtReportAcceptPost->setText(xp::sqlValue(xp::format(QStringLiteral("SELECT name FROM positions  p  JOIN "
                                                                                "xp_personal_file pf ON pf.\"Position\" = "
                                                                                "p.pid WHERE pf.mid = %d"),
                                                                 {person}))
                                             .toString());
            edtReportAcceptFIO->setText(
                xp::sqlValue(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,21)"), {person})).toString());
        } else {
            cbReportAccept->setChecked(settings->FieldByName(u"isaccepted")->AsBoolean());
            cbHideBuilder->setChecked(settings->FieldByName(u"hidebuilder")->AsBoolean());
            // With post 7 and person 42 stored, where 42 no longer works in it and 51 does, the
            // person's tag becomes 51. If nobody works in the post it becomes 0. The stored row
            // keeps 42 until SaveSignatures runs.
            const int post = settings->FieldByName(u"acceptpost")->AsInteger();
            int person = settings->FieldByName(u"acceptmid")->AsInteger();
            // The approval goes with the post's current holder too.
            if (!PersonHoldsPost(post, person))
                person = FirstWorkingHolder(post);
            edtReportAcceptPost->setProperty("Tag", post);
            edtReportAcceptFIO->setProperty("Tag", person);
            edtReportAcceptPost->setText(settings->FieldByName(u"position")->AsString());
            edtReportAcceptFIO->setText(settings->FieldByName(u"fio")->AsString());
        }
    }
    // 5.
    const auto signers = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT signpost, signmid,sorting,signrole,signtype,signreadonly,signpost_text,  "
                       "xp_f_get_mid_fio(signmid,0) as fio, coalesce(pos.name,'безработный') as position FROM "
                       "xp_report_signatures s   JOIN xp_report r ON r.xp_rpt_id = s.report   LEFT JOIN positions pos ON "
                       "pos.pid=signpost  WHERE r.name = %s  ORDER BY sorting"),
        {name}));
    SignTree->BeginUpdate();
    // The guard ends the update on every way out, also when a query inside the loop throws;
    // otherwise the tree would stay locked.
    const auto done = qScopeGuard([this] { SignTree->EndUpdate(); });
    // Rows arrive by their sorting number, so the tree shows them in the order in which
    // SaveSignatures numbered them.
    for (signers->First(); !signers->Eof(); signers->Next()) {
        const int post = signers->FieldByName(u"signpost")->AsInteger();
        int person = signers->FieldByName(u"signmid")->AsInteger();
        // A row signs for its post: whoever works in it now signs, and the
        // list is marked so the next save stores the current holder.
        if (!PersonHoldsPost(post, person)) {
            person = FirstWorkingHolder(post);
            SetSignersChanged(1);
        }
        // A database NULL becomes an invalid variant and not an empty text or 0, so an unset role
        // or type stays distinguishable in the row.
        auto value = [&](const char16_t *F) {
            const TField *f = signers->FieldByName(QStringView(F));
            return f->IsNull() ? QVariant() : f->AsVariant();
        };
        appendSigner(post, person, signers->FieldByName(u"position")->AsString(),
                     signers->FieldByName(u"fio")->AsString(), value(u"signrole"), value(u"signtype"),
                     signers->FieldByName(u"signreadonly")->AsBoolean());
    }
    // 6.
    cbReportAcceptPropertiesEditValueChanged();
}

// An unknown report name writes nothing. Otherwise the settings row is written on each call, which
// is why changes to the approver need no mark, while the signer list is replaced only when
// SignersChanged is not 0.
void TSignaturesFrame::SaveSignatures(const QString &ReportName)
{
    // 1.
    const QVariant report = xp::sqlValue(xp::format(
        QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE upper(name) = upper(%s);"), {SqlStringLiteral(ReportName)}));
    // No row reads as the null value, not as an empty variant.
    if (xp::varIsEmptyOrNull(report))
        return;
    const int id = report.toInt();
    // 2.-3.
    const QVariant row =
        xp::sqlValue(xp::format(QStringLiteral("SELECT xp_report_sign_settings FROM xp_report_sign_settings WHERE report = %d;"),
                                {id}));
    if (xp::varIsEmptyOrNull(row))
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("INSERT INTO xp_report_sign_settings (report,  acceptpost,acceptmid, isaccepted,  hidebuilder)  "
                           "VALUES (%d,%d,%d,%s,%s);"),
            {id, ApprovalPost(), ApprovalPerson(), signBool(cbReportAccept->isChecked()),
             signBool(cbHideBuilder->isChecked())}));
    else
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("UPDATE xp_report_sign_settings  SET  report=%d,  acceptpost=%d,  acceptmid=%d,  isaccepted=%s,  "
                           "hidebuilder=%s  WHERE xp_report_sign_settings = %d;"),
            {id, ApprovalPost(), ApprovalPerson(), signBool(cbReportAccept->isChecked()),
             signBool(cbHideBuilder->isChecked()), row.toInt()}));
    // 4.
    if (SignersChanged() == 0)
        return;
    // The list is shared by every user: it goes only with the whole new one.
    TxpTransaction transaction(dataModule());
    // The list is deleted and inserted anew, so removed rows, changed rows and a changed order
    // need no separate handling.
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM xp_report_signatures WHERE report = ") + QString::number(id) +
                            QStringLiteral(";"));
    // Counts the stored rows and not the tree rows, which keeps the sorting free of gaps: of three
    // rows with a blank one in the middle, the first gets 1 and the last gets 2.
    int number = 0;
    for (int i = 0; i < SignTree->GetRowsCount(); ++i) {
        TcxTreeListNode *n = SignTree->getItem(i);
        const int post = n->getValue(SignPostIDCol->ItemIndex()).toInt();
        const int person = n->getValue(SignFIOIDCol->ItemIndex()).toInt();
        // A row counts as blank by its two ids alone, whatever its post cell says. One id is
        // enough to keep it.
        if (post == 0 && person == 0 && !KeepEmptyRows)
            continue;
        // "нет" is the display text for a missing post, so it is not stored as if it were a post's
        // name.
        const QString postText = n->getValue(SignPostColumn->ItemIndex()).toString();
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("INSERT INTO xp_report_signatures(report,signpost,signmid,sorting,signrole,signtype,signreadonly,"
                           "signpost_text) VALUES \r\n(%d,%d,%d,%d, %s, %s,%s,%s);"),
            {id, post, person, ++number, VariantAsSQL(n->getValue(SignRoleColumn->ItemIndex())),
             VariantAsSQL(n->getValue(SignTypeColumn->ItemIndex())),
             signBool(n->getValue(SignReadOnlyColumn->ItemIndex()).toBool()),
             SqlStringLiteral(postText == QStringLiteral("нет") ? QString() : postText)}));
    }
    // An insert that throws leaves the function before this point, so the delete above is not
    // committed either.
    transaction.Commit();
}

// Fills the parameters from the controls as they stand now, saved or not. Is_signed depends on the
// number of tree rows, blank ones included.
void TSignaturesFrame::SetReportVariables(const QString &, TxpMemParamManager &Params)
{
    const QDate date = ReportSignDate->Date();
    Params.SetParam(QStringLiteral("Is_signed"), SignTree->GetRowsCount() > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    // The sense is inverted: the tick hides the build information, so ticked gives "0".
    Params.SetParam(QStringLiteral("BuildInfo"), cbHideBuilder->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    Params.SetParam(QStringLiteral("Podpis_Date_Day"), date.isValid() ? QString::number(date.day()) : QString());
    Params.SetParam(QStringLiteral("Podpis_Date_Month"), date.isValid() ? MonthNameCase(date.month(), false, 1) : QString());
    Params.SetParam(QStringLiteral("Podpis_Date_Year"), date.isValid() ? QString::number(date.year()) : QString());
    // Without approval the Approval_ parameters are left as they were; ClearReportVariables is the
    // method that empties them.
    const bool approved = cbReportAccept->isChecked();
    Params.SetParam(QStringLiteral("Is_approved"), approved ? QStringLiteral("1") : QStringLiteral("0"));
    if (!approved)
        return;
    // Rank, post and name are all looked up from the person, so the printed post is the one in the
    // personal file and not the text of the post field.
    const int person = ApprovalPerson();
    // NULLIF turns the title that means "no rank" into NULL, which becomes an empty text, so
    // nothing is printed in place of a rank.
    Params.SetParam(QStringLiteral("Approval_Rank"),
                    xp::sqlValue(xp::format(QStringLiteral("SELECT NULLIF(title, 'без звания') FROM military_rank mr  JOIN "
                                                           "xp_personal_file pf ON pf.\"MilitaryRank\" = mr.id_mil_rank WHERE "
                                                           "pf.mid = %d"),
                                            {person}))
                        .toString());
    Params.SetParam(QStringLiteral("Approval_Post"),
                    xp::sqlValue(xp::format(QStringLiteral("SELECT name FROM positions  p  JOIN xp_personal_file pf ON "
                                                           "pf.\"Position\" = p.pid WHERE pf.mid = %d"),
                                            {person}))
                        .toString());
    Params.SetParam(QStringLiteral("Approval_FIO"),
                    xp::sqlValue(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,21)"), {person})).toString());
}

// The counterpart of SetReportVariables for a print without signatures: not signed, not approved,
// build information shown. The date parts become a single space, while the approval texts become
// empty.
void TSignaturesFrame::ClearReportVariables(TxpMemParamManager &Params)
{
    Params.SetParam(QStringLiteral("Is_signed"), QStringLiteral("0"));
    Params.SetParam(QStringLiteral("BuildInfo"), QStringLiteral("1"));
    Params.SetParam(QStringLiteral("Is_approved"), QStringLiteral("0"));
    for (const char *name : {"Podpis_Date_Day", "Podpis_Date_Month", "Podpis_Date_Year"})
        Params.SetParam(QString::fromLatin1(name), QStringLiteral(" "));
    for (const char *name : {"Approval_Post", "Approval_Rank", "Approval_FIO"})
        Params.SetParam(QString::fromLatin1(name), QString());
}

void TSignaturesFrame::SetSignerRoles(const QStringList &) {}

void TSignaturesFrame::AddSignatureClick()
{
    // The last argument makes the new row read-only: its post cell takes no typed characters until
    // a person is picked, which clears the flag.
    appendSigner(0, 0, QStringLiteral("нет"), QStringLiteral("не выбран"), QVariant(), QVariant(), true);
    SignTree->getItem(SignTree->GetRowsCount() - 1)->SetFocused();
}

void TSignaturesFrame::RemoveSignatureClick()
{
    // With no focused row there is nothing to remove, and the list is not marked as changed.
    TcxTreeListNode *n = SignTree->GetFocusedNode();
    if (!n)
        return;
    SignTree->BeginUpdate();
    n->Delete();
    SignTree->EndUpdate();
    SetSignersChanged(1);
}

void TSignaturesFrame::SignTreeEdited()
{
    SetSignersChanged(1);
}

// True tells the key handler to drop the character. That happens only in the post column of a row
// flagged read-only; other columns, or no focused row, let it through.
bool TSignaturesFrame::SignTreeKeyPress(const QString &)
{
    TcxTreeListNode *n = SignTree->GetFocusedNode();
    if (SignTree->GetFocusedColumn() != SignPostColumn || !n)
        return false;
    if (n->getValue(SignReadOnlyColumn->ItemIndex()).toBool())
        return true;
    // Marks the list at the first typed character, before the cell's edit is finished.
    SetSignersChanged(1);
    return false;
}

// Called by the tick's toggled signal and once more at the end of LoadSignatures, because Qt sends
// no signal when setChecked does not change the state.
void TSignaturesFrame::cbReportAcceptPropertiesEditValueChanged()
{
    edtReportAcceptPost->setEnabled(cbReportAccept->isChecked());
    edtReportAcceptFIO->setEnabled(cbReportAccept->isChecked());
}

// The single way to the lookup form for all four pickers. A RunPicker that is set takes over
// completely; otherwise a cancelled lookup returns an empty text, which signInt reads as 0.
QString TSignaturesFrame::pick(const QString &SQL, const QString &Table, const QString &Key)
{
    if (RunPicker)
        return RunPicker(SQL, Table, Key);
    QString chosen;
    if (!SelectValues(SQL, Table, Key, this, QVariant(), chosen, QString(), QString(), false, false, 0, QString(), QString(),
                      QString(), false, false))
        return QString();
    return chosen;
}

void TSignaturesFrame::SignPostColumnPropertiesButtonClick()
{
    TcxTreeListNode *n = SignTree->GetFocusedNode();
    if (!n)
        return;
    // %0:d uses the one argument twice. With 0 the condition becomes "mid=0 or 0=0", which is true
    // for every row, so posts of all staff entries with mid above 0 are offered.
    const QString chosen = pick(
        xp::format(QStringLiteral("SELECT p.pid, p.main_position_code as \"Код\", p.name as \"Полное название\", p.shortname "
                                  "as \"Сокр. название\" FROM positions p WHERE p.pid IN (SELECT positionid FROM vw_staff "
                                  "WHERE mid>0 and (mid=%0:d or %0:d=0)) ORDER BY p.name "),
                   {0}),
        QStringLiteral("positions"), QStringLiteral("pid"));
    const int post = signInt(chosen);
    // A cancelled pick ends here and leaves the row as it was.
    if (post == 0)
        return;
    // The person is replaced together with the post, so the row does not keep the previous post's
    // signer. A post found in no personal file gives person 0.
    const int person =
        xp::sqlInt(xp::format(QStringLiteral("SELECT pf.mid FROM xp_personal_file pf WHERE pf.\"Position\" = %d LIMIT 1"), {post}), 0);
    n->setValue(SignPostIDCol->ItemIndex(), post);
    n->setValue(SignPostColumn->ItemIndex(),
                xp::sqlValue(xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {post})).toString());
    n->setValue(SignFIOIDCol->ItemIndex(), person);
    n->setValue(SignFIOColumn->ItemIndex(),
                xp::sqlValue(xp::format(QStringLiteral("SELECT xp_f_get_mid_FIO(%d,0)"), {person})).toString());
    SetSignersChanged(1);
    SignTree->UpdateView();
}

void TSignaturesFrame::SignFIOColumnPropertiesButtonClick()
{
    TcxTreeListNode *n = SignTree->GetFocusedNode();
    if (!n)
        return;
    const int post = n->getValue(SignPostIDCol->ItemIndex()).toInt();
    // The row's post narrows the choice: post 7 offers the people staffed in position 7, while
    // post 0 makes "0=0" true and offers everyone in vw_staff who has a personal file.
    const QString chosen = pick(
        xp::format(QStringLiteral("SELECT p.mid, xp_format_fio(p.lastname,p.firstname, p.patronymic,0) as \"ФИО\", "
                                  "r.short_title as \"Звание\", at.shortname as \"Науч. звание\" from people p  join "
                                  "xp_personal_file pf on pf.mid=p.mid  left join military_rank r on "
                                  "r.id_mil_rank=pf.\"MilitaryRank\"  left join academictitle at on at.atid=pf.\"AcademicTitle\" "
                                  "where p.mid in (select mid from vw_staff where positionid=%0:d or %0:d=0) "),
                   {post}),
        QStringLiteral("people"), QStringLiteral("mid"));
    if (chosen.isEmpty())
        return;
    const int person = signInt(chosen);
    n->setValue(SignFIOIDCol->ItemIndex(), person);
    n->setValue(SignFIOColumn->ItemIndex(),
                xp::sqlValue(xp::format(QStringLiteral("SELECT xp_f_get_mid_FIO(%d,0)"), {person})).toString());
    SetSignersChanged(1);
    // With a person picked, the post text of this row may be typed by hand.
    n->setValue(SignReadOnlyColumn->ItemIndex(), false);
    SignTree->UpdateView();
}

// Picks the approving post and then takes a person from its personal files, so post and person
// change together. Only posts with a working teacher are offered, and a result of 0 or less
// changes nothing.
void TSignaturesFrame::edtReportAcceptPostPropertiesButtonClick()
{
    const int post = signInt(pick(
        QStringLiteral("SELECT pid, main_position_code AS \"Код\", name AS \"Полное название\", shortname AS \"Сокр. "
                       "название\", civil_or_military AS \"Гражд./ военный\", part_time_position_code AS \"Классификатор\" "
                       "FROM positions WHERE  EXISTS(SELECT 1 FROM teachers t  JOIN  xp_personal_file pf ON pf.mid = t.mid  "
                       "WHERE pf.\"Position\" = positions.pid AND pf.WorkStatus = 'Работает') ORDER BY name"),
        QStringLiteral("positions"), QStringLiteral("pid")));
    if (post <= 0)
        return;
    edtReportAcceptPost->setProperty("Tag", post);
    edtReportAcceptPost->setText(
        xp::sqlValue(xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {post})).toString());
    const int person =
        xp::sqlInt(xp::format(QStringLiteral("SELECT pf.mid FROM xp_personal_file pf WHERE pf.\"Position\" = %d LIMIT 1"), {post}), 0);
    edtReportAcceptFIO->setProperty("Tag", person);
    edtReportAcceptFIO->setText(
        xp::sqlValue(xp::format(QStringLiteral("SELECT xp_f_get_mid_FIO(%d,0)"), {person})).toString());
}

void TSignaturesFrame::edtReportAcceptFIOPropertiesButtonClick()
{
    const int post = ApprovalPost();
    // With a post chosen, the list holds the teachers working in that post; without one, those
    // working in any post. The condition refers to people.mid of the outer query, so that table
    // must keep its name there and not get an alias.
    const QString condition =
        post != 0 ? xp::format(QStringLiteral("EXISTS(SELECT 1 FROM teachers t  JOIN xp_personal_file pf ON pf.mid = people.mid  "
                                              " JOIN positions p ON p.pid = pf.\"Position\"  WHERE t.mid = people.mid AND "
                                              "pf.WorkStatus = 'Работает' AND p.pid = %d)"),
                               {post})
                  : QStringLiteral("EXISTS(SELECT 1 FROM teachers t  JOIN xp_personal_file pf ON pf.mid = people.mid   JOIN "
                                   "positions p ON p.pid = pf.\"Position\"  WHERE t.mid = people.mid AND pf.WorkStatus = "
                                   "'Работает')");
    const int person = signInt(pick(QStringLiteral("SELECT mid, xp_f_get_mid_fio(mid,0) AS \"ФИО\" FROM people WHERE ") + condition,
                                    QStringLiteral("people"), QStringLiteral("mid")));
    edtReportAcceptFIO->setProperty("Tag", person);
    edtReportAcceptFIO->setText(
        xp::sqlValue(xp::format(QStringLiteral("SELECT xp_f_get_mid_FIO(%d,0)"), {person})).toString());
}
