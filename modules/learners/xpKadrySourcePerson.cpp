// The learner file's scanned pages, card reading, languages, the data taken
// over from an earlier person row, and two field handlers of the admission
// tab.
#include "xpKadryEditFormUnit.h"
#include "xpKadryScanViewer.h"

#include "personnel/actionframeunit.h"
#include "personnel/educationframeunit.h"
#include "personnel/trajectoryframeunit.h"
#include "personnel/xpLanguageEditFormUnit.h"
#include "personnel/PersonalFileShared.h"
#include "personnel/xpPositionSelectorUnit.h"
#include "personnel/xpSourcePersonValues.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "PEC.h"
#include "StringList.h"
#include "VarUtils.h"
#include "cxCheckComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "cxTreeList.h"
#include "localsettings.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

namespace {

// Describes one table for CopySourcePersonRows: Person is the column that receives the new
// person's number, Key the row key that is left out of the copy. The names go straight into the
// SQL text, so they must be the database's own.
struct TLearnerCopiedTable
{
    const char *Name;
    const char *Person;
    const char *Key;
};

// The satellite tables a new file takes over from its source person, in
// this order.
const TLearnerCopiedTable LearnerCopiedTables[] = {
    {"xp_portfolio", "mid", "xp_key"},
    {"xp_teacher_edu", "mid", "xp_key"},
    {"xp_teacher_inyaz", "mid", "xp_key"},
    {"xp_teacher_privelege", "mid", "xp_key"},
    {"xp_personal_file_privilege", "mid", "xp_pf_pp"},
    {"xp_personal_file_dl", "mid", "xp_pf_dl"},
    {"xp_personal_file_family", "mid", "xp_fm_id"},
    {"xp_teacher_stag", "mid", "xp_key"},
    {"xp_personal_file_penalty", "mid", "xp_pf_py"},
    {"portfolio_preveducation", "mid", "id"},
    {"portfolio_scientific", "mid", "id"},
    {"portfolio_sport", "mid", "id"},
    {"portfolio_sociallife", "mid", "id"},
    {"xp_personal_file_lang", "mid", "xp_pf_l_id"},
    {"xp_teacher_awards", "mid", "xp_key"},
};

} // namespace

// --- scanned pages ----------------------------------------------------------------

void TxpKadryEditForm::buildScanViewer()
{
    // The viewer creates its controls inside the panel, and they stay the panel's children after
    // the viewer itself is detached below. Detaching leaves the unique_ptr as its one owner.
    m_scans = std::make_unique<TLearnerScanViewer>(pnlPFImages);
    // The viewer is a child of the panel as well; the form frees it first.
    m_scans->setParent(nullptr);
    // The form keeps its own pointers to the viewer's controls. They are borrowed and must not be
    // deleted through the form.
    PFScroll = m_scans->PFScroll;
    cxPFImage = m_scans->cxPFImage;
    lbNumFromCount = m_scans->lbNumFromCount;
    advGlBtBack = m_scans->advGlBtBack;
    advGlBtNext = m_scans->advGlBtNext;
    btnRotateLeft = m_scans->btnRotateLeft;
    btnRotateRight = m_scans->btnRotateRight;
    RSCheckBox = m_scans->RSCheckBox;
    // A scroll area gets its wheel and mouse events on the viewport, so a filter on PFScroll
    // itself would not see them there.
    PFScroll->viewport()->installEventFilter(this);
    // Name and Handler are captured by value because the click handler outlives this call; Name
    // points to a string literal, which lives as long as the program.
    const auto bind = [this](TAdvGlowButton *Button, const char *Name, void (TxpKadryEditForm::*Handler)()) {
        connect(Button, &QAbstractButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    bind(advGlBtNext, "advGlBtNextClick", &TxpKadryEditForm::advGlBtNextClick);
    bind(advGlBtBack, "advGlBtBackClick", &TxpKadryEditForm::advGlBtBackClick);
    bind(btnRotateLeft, "btnRotateLeftClick", &TxpKadryEditForm::btnRotateLeftClick);
    bind(btnRotateRight, "btnRotateRightClick", &TxpKadryEditForm::btnRotateRightClick);
}

// Looks under the root folder of the local settings for a subfolder named after the person and
// keeps the first that exists, with a slash at the end. With the root "D:/scans" and person 42 the
// first try is "D:/scans/42", giving "D:/scans/42/". ImagesFolder stays empty when nothing is
// found, and that also hides the panel.
void TxpKadryEditForm::ResolveImagesFolder()
{
    ImagesFolder.clear();
    const QString root = TLocalSettings::ReadString(QStringLiteral("PFFolder"), QString());
    if (!root.isEmpty()) {
        const auto name = [this](int Form) {
            QString text;
            dataModule().GetStringFromSQL(text, xp::format(QStringLiteral("select xp_f_get_mid_fio(%d,%d)"),
                                                           {PersonId, Form}));
            return text.trimmed();
        };
        TField *login = PeopleTable->Active() ? PeopleTable->FindField(QStringLiteral("Login")) : nullptr;
        const QDir base(root);
        // The order is the preference: person number, login, then the two forms of the name from
        // the database. The list is built in full before the loop, so both name queries run even
        // when the number already matches.
        for (const QString &sub : {QString::number(PersonId), login && !login->IsNull() ? login->AsString() : QString(),
                                   name(0), name(1)}) {
            // An empty name would resolve to the root folder itself, which could exist and would
            // then show pages that belong to no one person.
            if (sub.isEmpty())
                continue;
            const QString path = base.filePath(sub);
            if (QDir(path).exists()) {
                ImagesFolder = QDir(path).path() + QLatin1Char('/');
                break;
            }
        }
    }
    // Without a folder the tabs take the whole form.
    const bool shown = !ImagesFolder.isEmpty() && !IsNewRecord();
    pnlPFImages->setVisible(shown);
    // Handle 0 of a QSplitter is always hidden; handle 1 is the one between the first two panes.
    Splitter->handle(1)->setVisible(shown);
}

// Works on the folder left by ResolveImagesFolder, so that has to run first. An empty folder
// clears the viewer.
void TxpKadryEditForm::LoadScanPages()
{
    m_scans->Load(ImagesFolder);
}

void TxpKadryEditForm::advGlBtNextClick()
{
    m_scans->Next();
}

void TxpKadryEditForm::advGlBtBackClick()
{
    m_scans->Back();
}

void TxpKadryEditForm::btnRotateLeftClick()
{
    m_scans->RotateLeft();
}

void TxpKadryEditForm::btnRotateRightClick()
{
    m_scans->RotateRight();
}

// --- the card ----------------------------------------------------------------------

void TxpKadryEditForm::btGetDataFromCardClick()
{
    // A factory, when set, replaces the real reader, and it may return null, in which case the
    // click does nothing.
    std::unique_ptr<TPECReader> reader = CardReaderFactory ? CardReaderFactory() : std::make_unique<TPECReader>(true);
    if (!reader)
        return;
    reader->SetReaderName(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()));
    ReadOneCard(*reader, this, [this](TPECReader *Reader) { OnCardRead(Reader); });
}

// Takes the card's data into the open file only while the main page is the current tab and the
// holder has been confirmed. It sets fields but posts nothing, so the values remain pending edits
// until the file is saved.
void TxpKadryEditForm::OnCardRead(TPECReader *Reader)
{
    if (PageControl->currentWidget() != MainPage)
        return;
    if (!ConfirmCardHolder(Reader))
        return;
    const QString card = Reader->CardId();
    const TCardData &d = Reader->CardData();
    const auto put = [](TBufDataset *Set, const char *Name, const QString &Value) {
        // A value missing on the card leaves the field as it is, so typed data is not wiped by an
        // incomplete card.
        if (Value.isEmpty())
            return;
        // Only a browsing set is switched to editing; one already in edit or insert state keeps
        // its pending changes.
        if (Set->State() == dsBrowse)
            Set->Edit();
        Set->FieldByName(QString::fromLatin1(Name))->SetAsString(Value);
    };
    put(Table, "RFIDID", card);
    put(PeopleTable.get(), "LastName", d.LastName);
    put(PeopleTable.get(), "FirstName", d.FirstName);
    put(PeopleTable.get(), "Patronymic", d.MiddleName);
    put(Table, "MIdN", d.WIN);
    put(Table, "Birthplace", d.BirthPlace);
    put(Table, "Number", d.MilitaryPersonalNumber);
    if (d.BirthDate.isValid()) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        // A QDateTime made from a valid date and an invalid time stands at midnight, so the field
        // holds the bare date.
        Table->FieldByName(QStringLiteral("Birthday"))->SetAsDateTime(QDateTime(d.BirthDate, QTime()));
    }
    // The message shows what was read from the card, so a name part the card lacks is blank here
    // even if the form has one.
    ShowWarning(xp::format(QStringLiteral("%s %s %s - назначена карта %s"),
                           {d.LastName, d.FirstName, d.MiddleName, card}));
}

// --- languages -----------------------------------------------------------------------

void TxpKadryEditForm::LoadLanguages()
{
    cxCheckComboLangs->Clear();
    // A new file from a source person shows the source's languages ticked:
    // the save rewrites the list from the ticks.
    const qint32 owner = IsNewRecord() && SourcePersonId > 0 ? SourcePersonId : PersonId;
    // Offers each language name found for any person, with a second column that is null unless the
    // owner has it too. If the table holds English and German and the owner has only English, the
    // rows are (English, English) and (German, null), and just the first is ticked.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT a.course_name, o.course_name AS own \r\n"
                       "FROM (SELECT DISTINCT course_name FROM xp_personal_file_lang \r\n"
                       "      WHERE coalesce(course_name, '') <> '') a \r\n"
                       "LEFT JOIN (SELECT DISTINCT course_name FROM xp_personal_file_lang WHERE mid = %d) o \r\n"
                       "  ON o.course_name = a.course_name \r\n"
                       "ORDER BY a.course_name"),
        {owner}));
    for (q->First(); !q->Eof(); q->Next()) {
        const int i = cxCheckComboLangs->AddItem(q->Fields()[0]->AsString());
        cxCheckComboLangs->SetChecked(i, !q->Fields()[1]->IsNull());
    }
}

void TxpKadryEditForm::LangAddButtonClick()
{
    TxpLanguageEditForm dialog(this);
    if (dialog.ShowModal() != mrOk)
        return;
    const QString name = dialog.edLanguage->text();
    // The comparison is exact, case included. A name already in the list is ticked instead of
    // being added twice; a new one reaches the database only if it is still ticked when
    // SaveLanguages runs.
    for (int i = 0; i < cxCheckComboLangs->Count(); ++i)
        if (cxCheckComboLangs->ItemText(i) == name) {
            cxCheckComboLangs->SetChecked(i, true);
            MarkChanged();
            return;
        }
    cxCheckComboLangs->SetChecked(cxCheckComboLangs->AddItem(name), true);
    MarkChanged();
}

// Replaces the person's language rows with the ticked ones, the DELETE and the INSERTs going out
// as one batch. With nothing ticked only the DELETE remains, so the list must have been filled by
// LoadLanguages before. Run after CopySourcePersonRows it replaces the language rows copied there;
// run before, the copy would add the same names again.
void TxpKadryEditForm::SaveLanguages()
{
    QString sql = QStringLiteral("DELETE FROM xp_personal_file_lang WHERE mid = ") + QString::number(PersonId)
                  + QStringLiteral(";");
    for (int i = 0; i < cxCheckComboLangs->Count(); ++i)
        if (cxCheckComboLangs->Checked(i))
            sql += xp::format(QStringLiteral("\r\nINSERT INTO xp_personal_file_lang (mid, course_name) VALUES (%d, %s);"),
                              {PersonId, SqlStringLiteral(cxCheckComboLangs->ItemText(i))});
    dataModule().ExecuteSQL(sql);
}

// --- the source person -----------------------------------------------------------

void TxpKadryEditForm::FillFromSourcePerson()
{
    // Zero means that the file was not started from another person.
    if (SourcePersonId == 0)
        return;
    Table->DisableControls();
    PeopleTable->DisableControls();
    // Both sets have to be enabled again on the normal path and on an exception, otherwise their
    // bound controls would stay frozen.
    const auto enable = [this] {
        PeopleTable->EnableControls();
        Table->EnableControls();
    };
    try {
        // The inner join gives one row with the columns of both tables, from which each of the two
        // sets takes its own. A source without a personal file gives no row, and then no values
        // are taken.
        const std::unique_ptr<TqdmQuery> source = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select * from people p join xp_personal_file pf on p.mid=pf.mid where p.mid=")
            + QString::number(SourcePersonId));
        if (!source->IsEmpty()) {
            xp::person_copy::TakeSourceValues(Table, *source, {Table->KeyField, PeopleTable->KeyField}, true);
            xp::person_copy::TakeSourceValues(PeopleTable.get(), *source, {PeopleTable->KeyField}, false);
        }
        // The source's login must not be reused. This marker makes ValidateData skip the
        // uniqueness check, and it is set even when the source query found no row.
        if (TField *login = PeopleTable->FindField(QStringLiteral("login")))
            login->SetAsString(QStringLiteral("<Авто>"));
    } catch (...) {
        enable();
        throw;
    }
    enable();
    // Their rows, read for the source and marked modified, are saved for
    // the new person.
    for (TPersonalTableFrame *frame : std::initializer_list<TPersonalTableFrame *>{
             CareerFrame, MilitaryActionFrame1, EducationFrame1}) {
        QWidget *tab = frame == EducationFrame1 ? EducationPage : CareerPage;
        // Init names the source as the person whose rows are wanted, so it has to come before
        // EnsureLoaded, which reads them.
        frame->Init(SourcePersonId, Table->ReadOnly, PeopleTable.get(), Table, tab, [this] { MarkChanged(); });
        frame->EnsureLoaded();
        frame->SetModified();
    }
    // The career and action rows keep the source's keys otherwise: the save
    // would update those rows for the new person and find none. Without a
    // key they are the new person's own rows.
    for (const auto &[grid, key] : {std::pair{CareerFrame->CareerGrid, CareerFrame->CareerIDColumn},
                                    std::pair{MilitaryActionFrame1->ActionGrid, MilitaryActionFrame1->ActionIDColumn}})
        for (TcxTreeListNode *node = grid->GetFirstNode(); node; node = node->GetNext())
            node->setValue(key->ItemIndex(), QVariant());
}

// Copies each file listed in the source person's server folder to the new person's folder under
// the same name. The source is taken from the SourcePersonId member, not from a parameter as in
// CopySourcePersonRows, so the member must still be set.
void TxpKadryEditForm::CopySourcePersonFiles(qint32 NewPersonId)
{
    TqdmConnection *connection = dataModule().qdmConnection();
    TStringList files;
    connection->GetDirectoryListing(xp::format(QStringLiteral("People\\%d\\"), {SourcePersonId}), files);
    for (int i = 0; i < files.Count(); ++i)
        connection->CopyServerFile(xp::format(QStringLiteral("People\\%d\\%s"), {SourcePersonId, files.Strings(i)}),
                                   xp::format(QStringLiteral("People\\%d\\%s"), {NewPersonId, files.Strings(i)}));
}

// Builds one INSERT ... SELECT for each listed table and sends them together. Both person numbers
// must be real ones by then, as they are written into the statements.
void TxpKadryEditForm::CopySourcePersonRows(qint32 NewPersonId, qint32 SourceId)
{
    TxpDataModule &dm = dataModule();
    QString batch;
    for (const TLearnerCopiedTable &t : LearnerCopiedTables) {
        const QString table = QString::fromLatin1(t.Name);
        const QString person = QString::fromLatin1(t.Person);
        // The query returns no rows and serves only to learn the table's columns, so a column
        // added to the table is copied without a change here.
        const std::unique_ptr<TqdmQuery> empty =
            dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select * from %s where false"), {table}));
        QString columns = person;
        for (int i = 0; i < empty->FieldCount(); ++i) {
            const QString name = empty->Fields()[i]->FieldName();
            // The row key is left out so that the new row gets the column's default instead of the
            // source's key. The person column is skipped because it already stands first in the
            // list.
            if (name.compare(QLatin1String(t.Key), Qt::CaseInsensitive) == 0
                || name.compare(person, Qt::CaseInsensitive) == 0)
                continue;
            columns += QStringLiteral(",\"") + name + u'"';
        }
        // The same column list serves the INSERT and the SELECT, and the new number is bound to
        // its first name by "as". For columns mid, "a", "b", source 5 and new person 77 the second
        // part reads: select 77 as mid,"a","b" from the table where mid=5. This works only while
        // the person column comes first.
        batch += xp::format(QStringLiteral("insert into %0:s(%2:s) \r\nselect %3:d as %2:s \r\nfrom %0:s where "
                                           "%1:s=%4:d; \r\n"),
                            {table, person, columns, NewPersonId, SourceId});
    }
    dm.ExecuteSQL(batch);
}

// --- field handlers of the admission tab ---------------------------------------

void TxpKadryEditForm::cbCommissariatPropertiesEditValueChanged()
{
    TqdmQuery *departments = LookupQuery(QStringLiteral("qryCommDept"));
    if (!departments)
        return;
    // The query is closed before its SQL is replaced and opened again at the end, so the lookup
    // shows the new choice.
    departments->Close();
    TField *commissariat = Table->Active() ? Table->FindField(QStringLiteral("f_commissariat")) : nullptr;
    // No open file, no such column, an empty value and one that is not a number all end as 0,
    // which selects the unfiltered list. A value of 12 limits it to rows whose commisariat is 12.
    const int key = commissariat ? VarToIntDef(commissariat->AsVariant(), 0) : 0;
    if (key < 1)
        departments->SetSQL(
            QStringLiteral("SELECT idclient, name::varchar(254) FROM xp_clients WHERE is_commisariat  ORDER BY 2"));
    else
        departments->SetSQL(xp::format(
            QStringLiteral("SELECT idclient, name::varchar(254) FROM xp_clients WHERE is_commisariat AND commisariat = "
                           "%d ORDER BY 2"),
            {key}));
    departments->SetConnection(dataModule().qdmConnection());
    departments->Open();
}

void TxpKadryEditForm::StudentPositionPropertiesButtonClick()
{
    // Unlike the card reading, this does not switch a browsing file to editing: the button then
    // does nothing.
    if (!Table->Active() || (Table->State() != dsEdit && Table->State() != dsInsert))
        return;
    // One position: the file's column holds a single key.
    QString keys;
    if (!ShowPositionSelector(QString(), false, keys))
        return;
    Table->FieldByName(QStringLiteral("Position"))->SetAsString(keys);
    QString capacity;
    // The aggregate makes the query return exactly one row, with null when no position matches,
    // and concat_ws leaves out a part that is null.
    dataModule().GetStringFromSQL(
        capacity,
        xp::format(QStringLiteral("SELECT min(concat_ws(' ', p.main_position_code, p.name)) FROM positions p WHERE "
                                  "p.pid IN (%s)"),
                   {keys}));
    // The readable text is stored beside the key, so a change of Position has to update both; the
    // box gets the same string directly.
    Table->FieldByName(QStringLiteral("OfficialCapacity"))->SetAsString(capacity);
    StudentPosition->setText(capacity);
}
