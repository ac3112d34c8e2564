/*
 * Copies candidates from an Access table into the xp_applicant table through a dialog with a tick
 * list. FileButtonClick opens the ODBC connection and ReadAccessCandidates fills the grid,
 * flagging the people xp_applicant already holds. The grid is the only store between reading and
 * importing: ButtonImportClick takes the ticked rows back out of its cells, hidden columns
 * included, turns them into insert statements and then reads the Access table again. The columns
 * must exist and GridLoaded must have found them before a row is read or written, which buildUi
 * sees to in the constructor.
 */
#include "xpImportCandidatesFromAccessFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModuleContract.h"
#include "OdbcReader.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpMainWindow.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The outer join keeps study years that have no matching school year. FormShow picks its default
// by position in this result, so a change of the sort order changes the default year.
const char *const StudyYearsSQL = "SELECT Y.syid, Y.name\r\nFROM studyyears Y\r\n"
                                  "LEFT OUTER JOIN school_year SY ON SY.xp_key = Y.school_year\r\n"
                                  "ORDER BY SY.begdate DESC;";

// The item index of "Паспорт гражданина Российской Федерации" in the
// applicant form's document-type list: the column holds that index.
constexpr int PassportDocumentType = 0;

// One row of the table from which buildUi creates the grid columns.
struct TGridColumnDef
{
    // GridLoaded looks the column up by this name, so the two spellings must agree.
    const char *Name;
    const char *Caption; // nullptr for a hidden column
    const char *ValueType;
    // 0 means that no width is set and the grid keeps its own.
    int Width;
};

// The order here is the order in which the columns are created. An empty caption differs from
// nullptr: GridColumnNeedImport has "" and is therefore visible without a title, while
// GridColumnSex has nullptr and only carries data for the import.
const TGridColumnDef GridColumns[] = {
    {"GridColumnLastName", "Фамилия", "String", 192},
    {"GridColumnFirstName", "Имя", "String", 169},
    {"GridColumnMiddleName", "Отчество", "String", 200},
    {"GridColumnBirthday", "Дата рождения", "String", 126},
    {"GridColumnPasport", "Паспорт", "String", 124},
    {"GridColumnEducation", "Образование", "String", 125},
    {"GridColumnMilitaryProfession", "Военная специальность", "String", 125},
    {"GridColumnSex", nullptr, "Boolean", 0},
    {"GridColumnExistSameCandidate", nullptr, "Boolean", 0},
    {"GridColumnNumberOwn", "№ личного дела", "String", 100},
    {"GridColumnNeedImport", "", "Boolean", 40},
    {"GridColumnConsistFamily", nullptr, "String", 0},
};

} // namespace

// Splits the passport text by position, without looking at what the characters are. "4510 123456"
// has 11 bytes and gives the series "4510" and the number " 123456", the character at index 4
// being part of the number.
TCandidatePassport CandidatePassport(const QString &Text)
{
    // The length is counted in UTF-8 bytes, where a Cyrillic letter takes two, but the cuts are
    // made in characters. A text of exactly 10 bytes does not pass.
    if (Text.toUtf8().size() > 10)
        return {Text.mid(0, 4), Text.mid(4, 7)};
    // Both parts stay empty for a shorter text, and the candidate is still imported.
    return {};
}

// Translates the Access wording into the wording stored in edu_level. The match is exact,
// including case and spaces, and anything not listed gives an empty string: "среднее общее"
// becomes "среднее (полное) общее образование", but "Среднее общее" gives nothing.
QString CandidateEducationLevel(const QString &Text)
{
    static const QList<QPair<QString, QString>> Levels{
        {QStringLiteral("высшее"), QStringLiteral("высшее образование - специалитет")},
        {QStringLiteral("основное общее"), QStringLiteral("основное общее образование")},
        {QStringLiteral("среднее общее"), QStringLiteral("среднее (полное) общее образование")},
        {QStringLiteral("среднее проф."), QStringLiteral("среднее профессиональное образование")},
    };
    for (const auto &l : Levels)
        if (l.first == Text)
            return l.second;
    return {};
}

// Translates the two known family descriptions and passes any other text through unchanged, unlike
// CandidateEducationLevel, which drops what it does not know.
QString CandidateFamilyCategory(const QString &Text)
{
    if (Text == u"полная")
        return QStringLiteral("Полные семьи");
    if (Text == u"неполная")
        return QStringLiteral("Неполные семьи");
    return Text;
}

// The query is built on the connection object. Members are initialised in the order of their
// declaration in the class, not of this list, so ODBCConnection1 has to stay declared ahead of
// ADOQuery1.
TxpImportCandidatesFromAccessForm::TxpImportCandidatesFromAccessForm(QWidget *Owner)
    : QDialog(Owner), ODBCConnection1(std::make_unique<xp::odbc::TOdbcConnection>()),
      ADOQuery1(std::make_unique<xp::odbc::TOdbcQuery>(*ODBCConnection1))
{
    // Only the settings are stored here; the connection is opened when the user clicks FileButton.
    ODBCConnection1->DatabaseName = QStringLiteral("myodbcfiles");
    ODBCConnection1->Driver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
    buildUi();
}

// The query is closed first because it works over the connection.
TxpImportCandidatesFromAccessForm::~TxpImportCandidatesFromAccessForm()
{
    ADOQuery1->Close();
    ODBCConnection1->Close();
}

void TxpImportCandidatesFromAccessForm::buildUi()
{
    setObjectName(QStringLiteral("xpImportCandidatesFromAccessForm"));
    setWindowTitle(QStringLiteral("Импорт кандидатов"));
    resize(1120, 520);
    auto *top = new QHBoxLayout;
    FileButton = new TAdvGlowButton(this);
    FileButton->setObjectName(QStringLiteral("FileButton"));
    FileButton->setText(QStringLiteral("Файл Access"));
    CheckBoxAll = new QCheckBox(QStringLiteral("Выделить/снять все"), this);
    CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    cxLabel1 = new QLabel(QStringLiteral("Дата"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    edtDate = new TcxDateEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setMinimumWidth(110);
    cxLabel1->setBuddy(edtDate);
    cxLabel2 = new QLabel(QStringLiteral("Год набора"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    edtStudyYear = new TcxComboBox(this);
    edtStudyYear->setObjectName(QStringLiteral("edtStudyYear"));
    edtStudyYear->setMinimumWidth(200);
    cxLabel2->setBuddy(edtStudyYear);
    ButtonImport = new QPushButton(QStringLiteral("Импорт"), this);
    ButtonImport->setObjectName(QStringLiteral("ButtonImport"));
    // Stays off until one read has succeeded, so an import cannot start from a grid that was never
    // filled. Nothing switches it off again afterwards.
    ButtonImport->setEnabled(false);
    top->addWidget(FileButton);
    top->addWidget(CheckBoxAll);
    top->addSpacing(12);
    top->addWidget(cxLabel1);
    top->addWidget(edtDate);
    top->addSpacing(12);
    top->addWidget(cxLabel2);
    top->addWidget(edtStudyYear);
    top->addStretch(1);
    top->addWidget(ButtonImport);

    Grid = new TxpTreeList(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->OptionsView()->setBands(false);
    Grid->OptionsView()->setIndicator(false);
    Grid->OptionsView()->setButtons(false);
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::MultiSelect});
    Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TcxTreeListBand *band = Grid->Bands().Add();
    for (const TGridColumnDef &d : GridColumns) {
        TcxTreeListColumn *c = Grid->CreateColumn(band);
        c->setName(QString::fromLatin1(d.Name));
        c->DataBinding()->setValueType(QString::fromLatin1(d.ValueType));
        c->Caption()->setText(d.Caption ? QString::fromUtf8(d.Caption) : QString());
        // The test is for the null pointer, not for an empty text, which keeps the untitled tick
        // column on screen.
        c->setVisible(d.Caption != nullptr);
        if (d.Width > 0)
            c->setWidth(d.Width);
        // Every column starts locked; GridLoaded unlocks the tick column alone.
        c->Properties()->setReadOnly(true);
    }
    // Set before loaded() is called below and after the columns are created, since GridLoaded
    // searches for them by name.
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->setOnCustomDrawDataCell([this](TcxCustomTreeList *Sender, QPainter &Canvas,
                                         TcxTreeListEditCellViewInfo *Info,
                                         bool &Done) { GridCustomDrawDataCell(Sender, Canvas, Info, Done); });
    Grid->loaded();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    connect(FileButton, &QAbstractButton::clicked, this, [this] { FileButtonClick(); });
    connect(ButtonImport, &QPushButton::clicked, this, [this] { ButtonImportClick(); });
    // Qt emits clicked for a user's click but not for setChecked(), so changing the box from code
    // would leave the row ticks as they are.
    connect(CheckBoxAll, &QCheckBox::clicked, this, [this] { CheckBoxAllClick(); });
}

void TxpImportCandidatesFromAccessForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them leaves the dialog where the user moved it.
    if (!Event->spontaneous())
        xp::placeOverParent(this);
    // FormShow runs once per dialog object, so hiding and showing it again keeps the date and
    // study year the user chose.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Caches the column pointers that the rest of the form uses to address cells. ReadAccessCandidates
// uses them without a null test, so a column renamed in GridColumns must be renamed here as well.
void TxpImportCandidatesFromAccessForm::GridLoaded()
{
    GridColumnLastName = Grid->ColumnByName(QStringLiteral("GridColumnLastName"));
    GridColumnFirstName = Grid->ColumnByName(QStringLiteral("GridColumnFirstName"));
    GridColumnMiddleName = Grid->ColumnByName(QStringLiteral("GridColumnMiddleName"));
    GridColumnBirthday = Grid->ColumnByName(QStringLiteral("GridColumnBirthday"));
    GridColumnPasport = Grid->ColumnByName(QStringLiteral("GridColumnPasport"));
    GridColumnEducation = Grid->ColumnByName(QStringLiteral("GridColumnEducation"));
    GridColumnMilitaryProfession = Grid->ColumnByName(QStringLiteral("GridColumnMilitaryProfession"));
    GridColumnSex = Grid->ColumnByName(QStringLiteral("GridColumnSex"));
    GridColumnExistSameCandidate = Grid->ColumnByName(QStringLiteral("GridColumnExistSameCandidate"));
    GridColumnNumberOwn = Grid->ColumnByName(QStringLiteral("GridColumnNumberOwn"));
    GridColumnNeedImport = Grid->ColumnByName(QStringLiteral("GridColumnNeedImport"));
    GridColumnConsistFamily = Grid->ColumnByName(QStringLiteral("GridColumnConsistFamily"));
    if (GridColumnNeedImport) {
        // Lifts the lock that buildUi put on all columns, so that the user can tick single rows.
        GridColumnNeedImport->Properties()->setReadOnly(false);
        GridColumnNeedImport->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
        GridColumnNeedImport->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    }
}

void TxpImportCandidatesFromAccessForm::FormShow()
{
    edtDate->setDate(xp::today());
    dataModule().FillComboFromSQL(edtStudyYear, QString::fromUtf8(StudyYearsSQL), false, false);
    // With five entries index 4 is selected; with one entry or none the combo is left without a
    // selection.
    if (edtStudyYear->count() >= 2)
        edtStudyYear->setCurrentIndex(edtStudyYear->count() - 1);
    else
        edtStudyYear->setCurrentIndex(-1);
}

// Reconnects and reloads the grid. Exceptions end here as messages, because Qt does not support
// letting them escape from a slot into the event loop.
void TxpImportCandidatesFromAccessForm::FileButtonClick()
{
    // Lets the button be pressed again: each click starts from a closed connection.
    ODBCConnection1->Close();
    try {
        ODBCConnection1->Open();
        ODBCConnection1->KeepConnection = true;
        ReadAccessCandidates();
        // Reached only when both the connection and the whole read went through without an
        // exception.
        ButtonImport->setEnabled(true);
    } catch (const xp::odbc::EOdbcError &) {
        // This handler also receives ODBC errors raised while rows are read, not just those from
        // Open(). It stands first so that a more general handler cannot take them.
        program_messages::Information(QStringLiteral("ODBC драйвер не настроен или настроен не правильно!"));
    } catch (const Exception &E) {
        program_messages::Information(QStringLiteral("Соединение не удалось установить!\r\n") + E.message());
    } catch (const std::exception &E) {
        program_messages::Information(QStringLiteral("Соединение не удалось установить!\r\n") + QString::fromUtf8(E.what()));
    }
}

// Tells whether xp_applicant already has a person with the same last, first and middle name and
// birth date. All four must match, and the birth date is compared in the text form read from
// Access.
bool TxpImportCandidatesFromAccessForm::ApplicantExists(const QString &LastName, const QString &FirstName,
                                                         const QString &MidName, const QString &Birthday)
{
    // If the query leaves this untouched, the empty QVariant converts to 0 and the person counts
    // as not found.
    QVariant count;
    dataModule().GetValueFromSQL(
        count, QStringLiteral("select count(1) from xp_applicant where Child_LastName=") + VariantAsSQL(LastName) +
                   QStringLiteral(" and Child_FirstName=") + VariantAsSQL(FirstName) +
                   QStringLiteral(" and Child_MidName=") + VariantAsSQL(MidName) +
                   QStringLiteral(" and Child_Birth=") + VariantAsSQL(Birthday));
    return count.toInt() > 0;
}

// Works in three passes: read the Access rows into memory, look each person up in xp_applicant,
// then rebuild the grid. An exception in either of the first two passes leaves the grid as it was.
void TxpImportCandidatesFromAccessForm::ReadAccessCandidates()
{
    ADOQuery1->SQL = QStringLiteral("select * from КАНДИДАТЫ");
    ADOQuery1->Open();
    // Every value of a row is read before the grid changes, so that a column
    // missing from the table leaves the rows shown so far.
    struct TRow
    {
        QString Last, First, Mid, Birth, Passport, Education, Number, Family;
        bool Female = false;
    };
    QList<TRow> rows;
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        TRow r;
        r.Last = ADOQuery1->AsString(QStringLiteral("Фамилия"));
        r.First = ADOQuery1->AsString(QStringLiteral("Имя"));
        r.Mid = ADOQuery1->AsString(QStringLiteral("Отчество"));
        r.Birth = ADOQuery1->AsString(QStringLiteral("Дата рождения"));
        r.Passport = ADOQuery1->AsString(QStringLiteral("Паспорт"));
        r.Education = ADOQuery1->AsString(QStringLiteral("Образование"));
        r.Number = ADOQuery1->AsString(QStringLiteral("№ личного дела"));
        r.Family = ADOQuery1->AsString(QStringLiteral("Состав семьи"));
        r.Female = ADOQuery1->AsBoolean(QStringLiteral("Женский пол"));
        // A row without a last name or a birth date is dropped silently and never reaches the
        // grid.
        if (!r.Last.isEmpty() && !r.Birth.isEmpty())
            rows << r;
    }
    // Runs parallel to rows, so exists.at(i) belongs to rows.at(i). The lookups cost one query per
    // row and are done before BeginUpdate, so a failing one cannot leave the grid locked in an
    // update.
    QList<bool> exists;
    for (const TRow &r : rows)
        exists << ApplicantExists(r.Last, r.First, r.Mid, r.Birth);
    Grid->BeginUpdate();
    Grid->Clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TRow &r = rows.at(i);
        TcxTreeListNode *n = Grid->Add();
        n->setValue(GridColumnLastName->ItemIndex(), r.Last);
        n->setValue(GridColumnFirstName->ItemIndex(), r.First);
        n->setValue(GridColumnMiddleName->ItemIndex(), r.Mid);
        n->setValue(GridColumnBirthday->ItemIndex(), r.Birth);
        n->setValue(GridColumnPasport->ItemIndex(), r.Passport);
        n->setValue(GridColumnEducation->ItemIndex(), r.Education);
        n->setValue(GridColumnSex->ItemIndex(), r.Female);
        // Hidden value that GridCustomDrawDataCell reads to mark the row.
        n->setValue(GridColumnExistSameCandidate->ItemIndex(), exists.at(i));
        n->setValue(GridColumnNumberOwn->ItemIndex(), r.Number);
        // Each reload clears the ticks, so rows imported a moment ago are not selected for the
        // next import.
        n->setValue(GridColumnNeedImport->ItemIndex(), false);
        n->setValue(GridColumnConsistFamily->ItemIndex(), r.Family);
    }
    Grid->FullRefresh();
    Grid->EndUpdate();
}

// Copies the state of the box to every row, including those flagged as already existing.
void TxpImportCandidatesFromAccessForm::CheckBoxAllClick()
{
    Grid->BeginUpdate();
    const bool on = CheckBoxAll->isChecked();
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        Grid->Root()->getItem(i)->setValue(GridColumnNeedImport->ItemIndex(), on);
    Grid->EndUpdate();
    Grid->FullRefresh();
}

// Changes only the brush and leaves the Done argument alone, so the cell drawing itself stays with
// the grid.
void TxpImportCandidatesFromAccessForm::GridCustomDrawDataCell(TcxCustomTreeList *, QPainter &Canvas,
                                                               TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (ViewInfo && ViewInfo->Node && GridColumnExistSameCandidate
        && ViewInfo->Node->getValue(GridColumnExistSameCandidate->ItemIndex()).toBool())
        Canvas.setBrush(QColor(255, 0, 0));
}

// Collects one insert per ticked row into a single SQL text and sends it in one call after the
// loop. An exception while a row is being prepared therefore means that nothing has been sent.
void TxpImportCandidatesFromAccessForm::ButtonImportClick()
{
    try {
        QString sql;
        int count = 0;
        // Read once, so all rows of one import get the same study year. A key that is not a number
        // becomes 0 in toLongLong().
        const QString studyYear = GetSelectedKeyStr(edtStudyYear);
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = Grid->Root()->getItem(i);
            // The tick alone decides; the flag for an existing applicant is not consulted, so a
            // ticked red row is inserted too.
            if (!n->getValue(GridColumnNeedImport->ItemIndex()).toBool())
                continue;
            const auto text = [n](TcxTreeListColumn *c) { return n->getValue(c->ItemIndex()).toString(); };
            const QString sex = n->getValue(GridColumnSex->ItemIndex()).toBool() ? QStringLiteral("женский")
                                                                                  : QStringLiteral("мужской");
            // Per row: nothing of the row before carries over.
            const TCandidatePassport passport = CandidatePassport(text(GridColumnPasport));
            // An unlisted level arrives here as an empty string and does not stop the import.
            const QString education = CandidateEducationLevel(text(GridColumnEducation));
            QString country;
            dataModule().GetStringFromSQL(country, QStringLiteral("SELECT idcountry FROM xp_countries where name='Россия'"));
            QString nationality;
            dataModule().GetStringFromSQL(
                nationality, QStringLiteral("SELECT o.idokin FROM nationality n, okin o where n.name_male='русский' "
                                            "and o.code=n.code and o.idrazdel = 3"));
            const QString category = CandidateFamilyCategory(text(GridColumnConsistFamily));
            // The values are matched to columns by position only: these sixteen must keep the
            // order of the column list in the insert below. The personal file number appears twice
            // because it fills both pers_file_nr and number_in.
            const QStringList values{
                VariantAsSQL(edtDate->Date()),
                VariantAsSQL(studyYear.toLongLong()),
                VariantAsSQL(text(GridColumnLastName)),
                VariantAsSQL(text(GridColumnFirstName)),
                VariantAsSQL(text(GridColumnMiddleName)),
                VariantAsSQL(text(GridColumnBirthday)),
                VariantAsSQL(PassportDocumentType),
                VariantAsSQL(passport.Seria),
                VariantAsSQL(passport.Number),
                VariantAsSQL(text(GridColumnNumberOwn)),
                VariantAsSQL(text(GridColumnNumberOwn)),
                VariantAsSQL(education),
                VariantAsSQL(country),
                VariantAsSQL(nationality),
                VariantAsSQL(category),
                VariantAsSQL(sex),
            };
            // The closing "; " separates the statements, since the texts of all ticked rows are
            // joined into one.
            sql += QStringLiteral("insert into xp_applicant (date, studyyear, Child_LastName, Child_FirstName, "
                                  "Child_MidName, Child_Birth, documenttype, DocumentSeria, DocumentNumber, "
                                  "pers_file_nr, number_in, edu_level, idcountry, nationality, category, sex ) ") +
                   QStringLiteral("values(") + values.join(QStringLiteral(", ")) + QStringLiteral("); ");
            ++count;
        }
        // With nothing ticked no SQL is sent and no message appears, but the list is still
        // reloaded below.
        if (count > 0) {
            // If this throws, the message and the reload are skipped, and the grid keeps its rows
            // and ticks.
            dataModule().ExecuteSQL(sql, true);
            // The plain message box: no icon, one button.
            const QString text = QStringLiteral("Импортировано кандидатов: ") + QString::number(count);
            // Uses the dialogs object when one is set and falls back to the global function
            // otherwise, with the same arguments.
            if (TUserDialogs *d = program_messages::Dialogs())
                d->ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
            else
                ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
        }
        // Repeats the lookup in xp_applicant, so the people just inserted now show as existing and
        // their ticks are gone.
        ReadAccessCandidates();
    } catch (const xp::odbc::EOdbcError &) {
        program_messages::Information(QStringLiteral("Драйвер не настроен или настроен не правильно!"));
    } catch (const Exception &E) {
        program_messages::Information(QStringLiteral("Файл не соответствует утвержденному формату\r\n") + E.message());
    } catch (const std::exception &E) {
        program_messages::Information(QStringLiteral("Файл не соответствует утвержденному формату\r\n") + QString::fromUtf8(E.what()));
    }
}

// Makes the dialog available to the registry under its class name.
void registerImportCandidatesFromAccessForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    // The requested owner becomes the Qt parent, which deletes the dialog along with itself if
    // there is one.
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        return new TxpImportCandidatesFromAccessForm(r.Owner);
    };
    // Deliberately empty: a refresh request changes neither the list nor the ticks, and only the
    // form's own buttons reload the data.
    entry.Refresh = [](QWidget *) {};
    Registry.RegisterForm(QStringLiteral("TxpImportCandidatesFromAccessForm"), entry);
}
