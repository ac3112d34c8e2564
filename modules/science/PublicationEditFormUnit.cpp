/*
 * Edits one publication record together with its authors, citation counts, level and attached
 * files. Many editors are bound to Table through DataSource, while the level, the three counts and
 * the author grid are not: LoadData copies them into the widgets and SaveData brings them back.
 * Author changes stay in StaffGrid until SaveData, where SaveAuthors replaces the stored rows in
 * the same transaction as the record. Two marks work side by side: MarkChanged for the record, and
 * setAuthorsChanged, which decides whether the author rows are rewritten. The file panel is hidden
 * for a new record and appears on loading.
 */
#include "PublicationEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "PublicationAuthorEditFormUnit.h"
#include "RecordSaveRollback.h"
#include "SqlText.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QString publicationFolder(qint32 Id)
{
    return xp::format(QStringLiteral("Publication\\%d\\"), {Id});
}

// Keeps the digits in their order and drops the rest: "12a3" becomes "123", and text with no
// digits becomes empty.
QString digitsOnly(const QString &Text)
{
    QString digits;
    for (const QChar c : Text)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

TPublicationEditForm::TPublicationEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("PublicationEditForm"));
    setWindowTitle(QStringLiteral("Научная работа"));
    Table->SetTableName(QStringLiteral("publications"));
    Table->KeyField = QStringLiteral("id");
    buildUi();
    FinishCreate();
}

TPublicationEditForm::~TPublicationEditForm() = default;

int TPublicationEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^Publication\\\\(\\d+)\\\\$"), Path);
}

// The order is part of the stored data: pub_level holds the index plus one, so 1 is the first name
// and 8 the last. Inserting or moving a name would change what saved rows mean; a new one can only
// go at the end.
QStringList TPublicationEditForm::LevelNames()
{
    return {QStringLiteral("академический"), QStringLiteral("интернет"),     QStringLiteral("окружной"),
            QStringLiteral("городской"),     QStringLiteral("региональный"), QStringLiteral("Тирса"),
            QStringLiteral("всероссийский"), QStringLiteral("международный")};
}

// Runs once from the constructor, before FinishCreate. SetAccess, LoadData and SaveData use the
// widget pointers set here without testing them for null.
void TPublicationEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(780, 600);
    // The two lookup datasets get their connection and SQL in FormCreate, so the combos have
    // nothing to list until then.
    TDataSource *workTypes = ReadOnlySource(this, m_workTypes), *pubTypes = ReadOnlySource(this, m_pubTypes);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(4, 4, 4, 4);
    auto *top = new QGridLayout;
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    root->addLayout(top);
    // Puts a caption in column 0 and its editor from column 1 on. A span of 1 leaves columns 2 and
    // 3 free for a second pair on the same row.
    auto left = [&](int Row, const QString &Caption, QWidget *Editor, int Span = 3) {
        top->addWidget(Label(ClientPanel, "", Caption), Row, 0);
        top->addWidget(Editor, Row, 1, 1, Span);
    };
    cbWorkType = DBLookup(ClientPanel, DataSource, "cbWorkType", "work_type", workTypes, QStringLiteral("id"), QStringLiteral("name"));
    cbPubType = DBLookup(ClientPanel, DataSource, "cbPubType", "pub_type", pubTypes, QStringLiteral("id"), QStringLiteral("name"));
    left(0, QStringLiteral("Форма научной работы"), cbWorkType, 1);
    top->addWidget(Label(ClientPanel, "", QStringLiteral("Вид работы/ \r\nпубликации")), 0, 2);
    top->addWidget(cbPubType, 0, 3);
    edtDate = DBDate(ClientPanel, DataSource, "edtDate", "pub_date");
    // The user cannot edit the date: it comes from the stored record or, for a new one, from
    // NewData.
    edtDate->setReadOnly(true);
    edtDate->setEnabled(false);
    edtDate->setFixedWidth(120);
    left(1, QStringLiteral("Дата работы"), edtDate, 1);
    cbLevel = FixedListCombo(ClientPanel, "cbLevel");
    // The position in this list is what SaveData stores, so the items must not be sorted or
    // filtered.
    cbLevel->addItems(LevelNames());
    cbLevel->setMinimumWidth(200);
    top->addWidget(Label(ClientPanel, "", QStringLiteral("Уровень")), 1, 2);
    top->addWidget(cbLevel, 1, 3);
    edtName = DBText(ClientPanel, DataSource, "edtName", "name", 150);
    left(2, QStringLiteral("Название работы"), edtName);
    edtResNum = DBText(ClientPanel, DataSource, "edtResNum", "res_num", 30);
    left(3, QStringLiteral("№ результата"), edtResNum, 1);
    edtVAC = DBText(ClientPanel, DataSource, "edtVAC", "type_publ_VAC", 150);
    left(4, QStringLiteral("Вид издания (рекомендован ВАК)"), edtVAC);

    auto *bases = new QHBoxLayout;
    root->addLayout(bases);
    // Builds one citation group and hands its widgets back through the reference parameters. Names
    // are composed: prefix Wos with field web_of_science gives edtWosIndex on web_of_science_index
    // and cbWosPublication on web_of_science_publication. The count editor stays unbound and is
    // governed by the handlers connected below.
    auto base = [&](const QString &Caption, const char *Prefix, const char *Field, TcxDBTextEdit *&Index, QLineEdit *&Count,
                    TcxDBCheckBox *&Flag) {
        auto *box = new QGroupBox(Caption, ClientPanel);
        auto *g = new QGridLayout(box);
        g->setColumnStretch(1, 1);
        int r = 0;
        const QByteArray prefix(Prefix), field(Field);
        // The composed names are temporaries that live until the end of this statement, so the
        // pointers are valid only during the call.
        Index = DBText(box, DataSource, ("edt" + prefix + "Index").constData(), (field + "_index").constData(), 30);
        AddRow(g, r, box, QStringLiteral("Индекс цитирования"), Index);
        Count = new TcxTextEdit(box);
        Count->setObjectName(QString::fromLatin1("edt" + prefix + "Count"));
        Count->setMaxLength(7);
        Count->setFixedWidth(90);
        // Routes key presses to eventFilter, which recognises the editor by comparing it with the
        // three count members.
        Count->installEventFilter(this);
        AddRow(g, r, box, QStringLiteral("Кол-во цитирований"), Count);
        Flag = new TcxDBCheckBox(box);
        Flag->setObjectName(QString::fromLatin1("cb" + prefix + "Publication"));
        Flag->setText(QStringLiteral("Публикация"));
        Flag->SetDataSource(DataSource);
        Flag->SetDataField(QString::fromLatin1(field + "_publication"));
        // This flag works with the texts True and False, while cbHasCopy below uses 1 and 0; each
        // box must keep the pair that suits its own field.
        Flag->SetValueChecked(QStringLiteral("True"));
        Flag->SetValueUnchecked(QStringLiteral("False"));
        g->addWidget(Flag, r, 1);
        bases->addWidget(box, 1);
        // The handlers capture this pointer by value, because the parameters are gone by the time
        // the signals fire.
        QLineEdit *edit = Count;
        connect(Count, &QLineEdit::textChanged, this,
                [this, edit] { Guard(QStringLiteral("edtCountChange"), [this, edit] { edtCountChange(edit); }); });
        connect(Count, &QLineEdit::editingFinished, this,
                [this, edit] { Guard(QStringLiteral("edtCountEditingDone"), [this, edit] { edtCountEditingDone(edit); }); });
    };
    base(QStringLiteral("РИНЦ"), "Citation", "citation", edtCitationIndex, edtCitationCount, cbCitationPublication);
    base(QStringLiteral("web of science"), "Wos", "web_of_science", edtWosIndex, edtWosCount, cbWosPublication);
    base(QStringLiteral("scopus"), "Scopus", "scopus", edtScopusIndex, edtScopusCount, cbScopusPublication);

    auto *more = new QGridLayout;
    more->setColumnStretch(1, 1);
    root->addLayout(more);
    int row = 0;
    edtInternational = DBText(ClientPanel, DataSource, "edtInternational", "international_data", 150);
    AddRow(more, row, ClientPanel, QStringLiteral("Данные с международных баз данных"), edtInternational);
    auto *volumeRow = new QWidget(ClientPanel);
    auto *vr = new QHBoxLayout(volumeRow);
    vr->setContentsMargins(0, 0, 0, 0);
    edtVolume = DBText(volumeRow, DataSource, "edtVolume", "volume", 5);
    // The validator is a child of the editor and is deleted with it.
    edtVolume->setValidator(new QIntValidator(0, 32767, edtVolume));
    edtVolume->setFixedWidth(90);
    cbHasCopy = new TcxDBCheckBox(volumeRow);
    cbHasCopy->setObjectName(QStringLiteral("cbHasCopy"));
    cbHasCopy->setText(QStringLiteral("Наличие копии"));
    cbHasCopy->SetDataSource(DataSource);
    cbHasCopy->SetDataField(QStringLiteral("has_copy"));
    cbHasCopy->SetValueChecked(QStringLiteral("1"));
    cbHasCopy->SetValueUnchecked(QStringLiteral("0"));
    vr->addWidget(edtVolume);
    vr->addSpacing(24);
    vr->addWidget(cbHasCopy);
    vr->addStretch(1);
    AddRow(more, row, ClientPanel, QStringLiteral("Объем, страниц"), volumeRow);
    edtUrl = DBText(ClientPanel, DataSource, "edtUrl", "url");
    AddRow(more, row, ClientPanel, QStringLiteral("Ссылка"), edtUrl);

    auto *lower = new QHBoxLayout;
    root->addLayout(lower, 1);
    auto *authors = new QGroupBox(QStringLiteral("Авторы"), ClientPanel);
    authors->setObjectName(QStringLiteral("pnlAuthors"));
    auto *av = new QVBoxLayout(authors);
    auto *ab = new QHBoxLayout;
    av->addLayout(ab);
    auto button = [authors, ab](TAdvGlowButton *&B, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(authors);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(Caption);
        B->setAutoDefault(false);
        ab->addWidget(B);
    };
    button(AuthorAddButton, "AuthorAddButton", QStringLiteral("Добавить"));
    button(AuthorEditButton, "AuthorEditButton", QStringLiteral("Изменить"));
    button(AuthorDeleteButton, "AuthorDeleteButton", QStringLiteral("Удалить"));
    ab->addStretch(1);
    StaffGrid = new TcxTreeList(authors);
    StaffGrid->setObjectName(QStringLiteral("StaffGrid"));
    av->addWidget(StaffGrid, 1);
    // The two columns without a caption carry the person and division keys that SaveAuthors
    // writes; the name and division texts beside them are only for reading.
    xp::addTreeListColumn(StaffGrid, "StaffIDCol", QString(), "Integer", 40, false);
    xp::addTreeListColumn(StaffGrid, "StaffFIOCol", QStringLiteral("ФИО"), "String", 220);
    xp::addTreeListColumn(StaffGrid, "StaffDepIDCol", QString(), "Integer", 40, false);
    xp::addTreeListColumn(StaffGrid, "StaffDivisionCol", QStringLiteral("Подразделение"), "String", 160);
    xp::addTreeListColumn(StaffGrid, "StaffSupervisorCol", QStringLiteral("Науч. рук."), "String", 160);
    xp::addTreeListColumn(StaffGrid, "StaffHoursCol", QStringLiteral("Труд."), "String", 50);
    StaffGrid->loaded();
    // Finds the columns by name, so it must run after they have been added.
    StaffGridLoaded();
    lower->addWidget(authors, 3);

    pnlFiles = new QGroupBox(QStringLiteral("Файлы"), ClientPanel);
    pnlFiles->setObjectName(QStringLiteral("pnlFiles"));
    auto *fv = new QVBoxLayout(pnlFiles);
    Files = new TxpFilesFrame(pnlFiles);
    Files->setObjectName(QStringLiteral("Files"));
    Files->SetCompactLayout(true);
    fv->addWidget(Files);
    lower->addWidget(pnlFiles, 2);

    // The level is not bound: its change marks the record as the editors do.
    connect(cbLevel, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(AuthorAddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AuthorAddButtonClick"), [this] { AuthorAddButtonClick(); }); });
    connect(AuthorEditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AuthorEditButtonClick"), [this] { AuthorEditButtonClick(); }); });
    connect(AuthorDeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AuthorDeleteButtonClick"), [this] { AuthorDeleteButtonClick(); }); });
}

// Keeps the columns as members so that cells are addressed through ItemIndex and not by fixed
// numbers. The names must match those given to addTreeListColumn in buildUi.
void TPublicationEditForm::StaffGridLoaded()
{
    StaffIDCol = StaffGrid->ColumnByName(QStringLiteral("StaffIDCol"));
    StaffFIOCol = StaffGrid->ColumnByName(QStringLiteral("StaffFIOCol"));
    StaffDepIDCol = StaffGrid->ColumnByName(QStringLiteral("StaffDepIDCol"));
    StaffDivisionCol = StaffGrid->ColumnByName(QStringLiteral("StaffDivisionCol"));
    StaffSupervisorCol = StaffGrid->ColumnByName(QStringLiteral("StaffSupervisorCol"));
    StaffHoursCol = StaffGrid->ColumnByName(QStringLiteral("StaffHoursCol"));
}

void TPublicationEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    m_workTypes->SetConnection(dataModule().qdmConnection());
    m_workTypes->SetSQL(QStringLiteral("SELECT * FROM publication_work_types order by id;"));
    m_workTypes->Open();
    m_pubTypes->SetConnection(dataModule().qdmConnection());
    m_pubTypes->SetSQL(QStringLiteral("SELECT * FROM publication_pub_types order by id;"));
    m_pubTypes->Open();
}

// Carries the table's read-only state over to widgets that are not bound to the dataset and would
// otherwise stay usable. ReadOnly is read after the base call, so a change made there counts.
void TPublicationEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    const bool editable = !Table->ReadOnly;
    for (QWidget *w : std::initializer_list<QWidget *>{AuthorAddButton, AuthorEditButton, AuthorDeleteButton, cbLevel,
                                                       edtCitationCount, edtWosCount, edtScopusCount})
        w->setEnabled(editable);
    Files->SetEditable(editable);
}

void TPublicationEditForm::NewData()
{
    TxpEditForm::NewData();
    // The folder name is built from the record's id, so the files stay out of reach until
    // LoadFiles runs for a stored record and shows the panel again.
    pnlFiles->setVisible(false);
    // Field values can be set only while the dataset is being edited, so one still in browse state
    // is switched first.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("pub_date"))->SetAsVariant(xp::now());
}

void TPublicationEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *level = Table->FieldByName(QStringLiteral("pub_level"));
    // Turns the stored number back into a list position: level 1 selects index 0 and level 8
    // selects index 7, while NULL selects nothing.
    cbLevel->setCurrentIndex(level->IsNull() ? -1 : level->AsInteger() - 1);
    const auto count = [this](QLineEdit *Edit, const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        // Without the block, setText would fire textChanged, and edtCountChange would mark the
        // record as changed just for being loaded.
        const QSignalBlocker block(Edit);
        Edit->setText(f->IsNull() ? QString() : f->AsString());
    };
    count(edtCitationCount, "citation_count");
    count(edtWosCount, "web_of_science_count");
    count(edtScopusCount, "scopus_count");
    LoadAuthors();
    LoadFiles();
}

void TPublicationEditForm::LoadAuthors()
{
    StaffGrid->BeginUpdate();
    StaffGrid->Clear();
    const qint32 id = qint32(xp::varToInt64(ID));
    // COALESCE gives the grid plain values for missing ones: 0 for the division and empty text for
    // supervisor and hours, which SaveAuthors turns back into NULL. The left join keeps an author
    // whose division is not in vw_divisions, with an empty division name.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid,1) as FIO, COALESCE(m.depid, 0) as depid, COALESCE(d.name, '') as "
                       "dep_name, COALESCE(m.supervisor, '') as supervisor, COALESCE(m.hours::text, '') as hours \r\n"
                       "FROM people p \r\n"
                       "JOIN publication_mids m ON m.mid = p.mid \r\n"
                       "LEFT JOIN vw_divisions d ON d.id = m.depid \r\n"
                       "WHERE m.publication = %d \r\n"
                       "ORDER BY 2"),
        {id}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = StaffGrid->Add();
        n->setValue(StaffIDCol->ItemIndex(), q->FieldByName(QStringLiteral("mid"))->AsInteger());
        n->setValue(StaffFIOCol->ItemIndex(), q->FieldByName(QStringLiteral("FIO"))->AsString());
        n->setValue(StaffDepIDCol->ItemIndex(), q->FieldByName(QStringLiteral("depid"))->AsInteger());
        n->setValue(StaffDivisionCol->ItemIndex(), q->FieldByName(QStringLiteral("dep_name"))->AsString());
        n->setValue(StaffSupervisorCol->ItemIndex(), q->FieldByName(QStringLiteral("supervisor"))->AsString());
        n->setValue(StaffHoursCol->ItemIndex(), q->FieldByName(QStringLiteral("hours"))->AsString());
    }
    StaffGrid->EndUpdate();
    StaffGrid->ApplyBestFit();
    // The grid now equals the stored rows, so a save without further author edits leaves them
    // alone.
    setAuthorsChanged(false);
}

// Replaces the whole set of authors: one DELETE for the publication, then one INSERT with the rows
// of the grid. An empty grid sends only the DELETE and so removes the stored authors. ID must
// already be that of the saved record.
void TPublicationEditForm::SaveAuthors()
{
    const qint32 id = qint32(xp::varToInt64(ID));
    QString sql = xp::format(QStringLiteral("DELETE FROM publication_mids WHERE publication=%d; "), {id});
    QStringList rows;
    for (int i = 0; i < StaffGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = StaffGrid->Root()->getItem(i);
        const qint64 mid = xp::varToInt64(n->getValue(StaffIDCol->ItemIndex()));
        // A row without a positive person key is left out of the INSERT.
        if (mid <= 0)
            continue;
        const qint64 dep = xp::varToInt64(n->getValue(StaffDepIDCol->ItemIndex()));
        const QString supervisor = n->getValue(StaffSupervisorCol->ItemIndex()).toString();
        bool ok = false;
        // Text that is empty or not a number fails to parse and is stored as NULL, while "0" is
        // stored as 0.
        const int hours = n->getValue(StaffHoursCol->ItemIndex()).toString().trimmed().toInt(&ok);
        // For record 5, person 12, no division, no supervisor and 40 hours the row reads (5, 12,
        // NULL, NULL, 40). The supervisor is free text, so it goes through SqlStringLiteral before
        // it enters the statement.
        rows << xp::format(QStringLiteral("(%d, %d, %s, %s, %s)"),
                           {id, mid, dep < 1 ? QStringLiteral("NULL") : QString::number(dep),
                            supervisor.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(supervisor),
                            ok && hours >= 0 ? QString::number(hours) : QStringLiteral("NULL")});
    }
    // An INSERT needs at least one row after VALUES, so it is added only when there is something
    // to write.
    if (!rows.isEmpty())
        sql += QStringLiteral("INSERT INTO publication_mids (publication, mid, depid, supervisor, hours) VALUES ")
               + rows.join(QStringLiteral(", ")) + QStringLiteral("; ");
    // One text: the service runs it as one transaction.
    dataModule().ExecuteSQL(sql);
}

// Points the file frame at this record's folder. The frame is cleared first, so a repeated load
// does not add the folder on top of the earlier one.
void TPublicationEditForm::LoadFiles()
{
    Files->Clear();
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(publicationFolder(qint32(xp::varToInt64(ID))), true, TColor(0x80000005), 7);
    Files->LoadData();
    Files->SetEditable(!Table->ReadOnly);
    pnlFiles->setVisible(true);
}

// The base check comes first, and when it fails the date is not looked at, so this class adds no
// second message.
bool TPublicationEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (Table->FieldByName(QStringLiteral("pub_date"))->IsNull()) {
        edtDate->setFocus();
        ShowInformation(QStringLiteral("Укажите дату"));
        return false;
    }
    return true;
}

// Moves the unbound values into Table first, because ValidateData and the base save work on the
// dataset's fields, and only then validates and stores.
void TPublicationEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *level = Table->FieldByName(QStringLiteral("pub_level"));
    // The reverse of LoadData: no selection becomes NULL, and index 2 becomes level 3.
    if (cbLevel->currentIndex() < 0)
        level->Clear();
    else
        level->SetAsInteger(cbLevel->currentIndex() + 1);
    // isHidden looks at the panel's own state and not at whether the form is on screen, so a new
    // record gets 0 and a loaded one gets the length of the file list.
    Table->FieldByName(QStringLiteral("files"))->SetAsInteger(pnlFiles->isHidden() ? 0 : Files->lbFiles->count());
    const auto count = [this](QLineEdit *Edit, const char *Field) {
        // Limits the value here too, since a save may start while the editor still has the focus
        // and editingFinished has not fired.
        edtCountEditingDone(Edit);
        if (!Edit->text().isEmpty())
            Table->FieldByName(QString::fromLatin1(Field))->SetAsInteger(Edit->text().toInt());
    };
    count(edtCitationCount, "citation_count");
    count(edtWosCount, "web_of_science_count");
    count(edtScopusCount, "scopus_count");
    // Set ahead of the transaction, because both the saving step and the final reset of the author
    // mark depend on it.
    Accepted = ValidateData();
    // The publication and its authors stand or fall together; the authors
    // count as changed until both are stored.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The record goes first, as the author rows refer to the publication by ID.
        TxpEditForm::SaveData();
        // Accepted is read after the base save, so if that call clears it, the authors are not
        // written. Unchanged authors are skipped, which spares the delete and insert.
        if (Accepted && m_authorsChanged)
            SaveAuthors();
    });
    // The mark is dropped only once the transaction call has returned; an exception passes over
    // this line, and the next save writes the authors again.
    if (Accepted)
        setAuthorsChanged(false);
}

// Refuses the whole text at the first character that is neither a digit nor backspace, code 8.
bool TPublicationEditForm::edtCountKeyPress(const QString &Typed) const
{
    for (const QChar c : Typed)
        if (!c.isDigit() && c != QChar(8))
            return false;
    return true;
}

// Cleans text that did not come through the key filter, such as a paste: "1 234" becomes "1234".
void TPublicationEditForm::edtCountChange(QLineEdit *Edit)
{
    const QString digits = digitsOnly(Edit->text());
    if (digits != Edit->text()) {
        // The inner setText would fire textChanged and enter this handler again; with the block,
        // MarkChanged below runs once per change.
        const QSignalBlocker block(Edit);
        Edit->setText(digits.left(Edit->maxLength()));
    }
    MarkChanged();
}

// Brings a number above MaxCitationCount down to that limit; empty text does not parse and stays
// empty. Signals are blocked because the typing has already marked the record.
void TPublicationEditForm::edtCountEditingDone(QLineEdit *Edit)
{
    bool ok = false;
    const qint64 value = Edit->text().toLongLong(&ok);
    if (ok && value > MaxCitationCount) {
        const QSignalBlocker block(Edit);
        Edit->setText(QString::number(MaxCitationCount));
    }
}

// Serves the three count editors. A refused key is swallowed by returning true, and everything
// else goes on to the base class.
bool TPublicationEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if ((Watched == edtCitationCount || Watched == edtWosCount || Watched == edtScopusCount)
        && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // Navigation and editing keys carry no printable text.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !edtCountKeyPress(key->text()))
            return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

void TPublicationEditForm::AuthorAddButtonClick()
{
    // For authors 12 and 15 this builds "0,12,15", which keeps the dialog from offering a person
    // who is already in the grid, saved or not.
    QString exclude = QStringLiteral("0");
    for (int i = 0; i < StaffGrid->Root()->GetCount(); ++i)
        exclude += QLatin1Char(',') + QString::number(xp::varToInt64(StaffGrid->Root()->getItem(i)->getValue(StaffIDCol->ItemIndex())));
    TPublicationAuthorEditForm dialog(this);
    dialog.SetupForAdd(exclude);
    if (dialog.ShowModal() != mrOk)
        return;
    TcxTreeListNode *n = StaffGrid->Add();
    n->setValue(StaffIDCol->ItemIndex(), dialog.PersonKey);
    // Asks for the name with the same database function as LoadAuthors, so the new row reads as it
    // will after a reload.
    n->setValue(StaffFIOCol->ItemIndex(),
                xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 1)"), {dialog.PersonKey})));
    n->setValue(StaffDepIDCol->ItemIndex(), dialog.DivisionKey);
    n->setValue(StaffDivisionCol->ItemIndex(), dialog.DivisionName);
    n->setValue(StaffSupervisorCol->ItemIndex(), dialog.Supervisor);
    // The dialog's -1 becomes an empty cell, the same form LoadAuthors gives to missing hours.
    n->setValue(StaffHoursCol->ItemIndex(), dialog.Hours < 0 ? QString() : QString::number(dialog.Hours));
    StaffGrid->UpdateView();
    StaffGrid->SetFocusedNode(n);
    // Both marks are needed: this one makes SaveData rewrite the author rows, and MarkChanged
    // reports the record itself as changed. The new row is not in the database until that save.
    setAuthorsChanged(true);
    MarkChanged();
}

// Changes the division, supervisor and hours of the focused row, and does nothing without one. The
// person stays, as the dialog shows the name as fixed text; to replace someone, delete the row and
// add another.
void TPublicationEditForm::AuthorEditButtonClick()
{
    TcxTreeListNode *n = StaffGrid->GetFocusedNode();
    if (!n)
        return;
    // The cell holds text, so empty has to be told apart from zero before conversion: an empty
    // cell gives -1 and "0" gives 0.
    const QString hours = n->getValue(StaffHoursCol->ItemIndex()).toString();
    TPublicationAuthorEditForm dialog(this);
    dialog.SetupForEdit(qint32(xp::varToInt64(n->getValue(StaffIDCol->ItemIndex()))),
                        n->getValue(StaffFIOCol->ItemIndex()).toString(),
                        qint32(xp::varToInt64(n->getValue(StaffDepIDCol->ItemIndex()))),
                        n->getValue(StaffSupervisorCol->ItemIndex()).toString(), hours.isEmpty() ? -1 : hours.toInt());
    if (dialog.ShowModal() != mrOk)
        return;
    n->setValue(StaffDepIDCol->ItemIndex(), dialog.DivisionKey);
    n->setValue(StaffDivisionCol->ItemIndex(), dialog.DivisionName);
    n->setValue(StaffSupervisorCol->ItemIndex(), dialog.Supervisor);
    n->setValue(StaffHoursCol->ItemIndex(), dialog.Hours < 0 ? QString() : QString::number(dialog.Hours));
    StaffGrid->UpdateView();
    setAuthorsChanged(true);
    MarkChanged();
}

// Removes the row from the grid only. The stored row disappears when SaveAuthors clears the
// publication's rows and writes back those still in the grid.
void TPublicationEditForm::AuthorDeleteButtonClick()
{
    TcxTreeListNode *n = StaffGrid->GetFocusedNode();
    if (!n)
        return;
    n->Delete();
    StaffGrid->UpdateView();
    setAuthorsChanged(true);
    MarkChanged();
}

// This and the next three handlers pass straight on to Files and do not call MarkChanged
// themselves. The record's files field gets the new count only at the next SaveData.
void TPublicationEditForm::btnAddFileClick()
{
    Files->UploadFiles();
}

void TPublicationEditForm::btnDeleteFileClick()
{
    Files->DeleteSelected(true);
}

void TPublicationEditForm::btnGetFileClick()
{
    Files->GetFiles();
}

void TPublicationEditForm::btnViewFileClick()
{
    Files->ViewFile();
}
