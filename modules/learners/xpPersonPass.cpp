/*
 * Runs the entry form for a learner's pass and prints the pass. Two datasets are edited side by
 * side: Table holds the personal file and tblPeople the person, tied together by PersonId, which
 * is 0 until the person's row has been posted. NewData or LoadData fills both. SaveButtonClick
 * then validates, writes everything in one transaction through SaveData and savePassRows, and
 * loads the result again. The person must be posted first, because the statements after it use the
 * key. PrintPass works from the stored rows, not from the controls.
 */
#include "xpPersonPass.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxMaskEdit.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "RecordSaveRollback.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Gate for field writes and for posting: a closed dataset, or one that is merely being browsed,
// gives false, so callers can ask without checking Active themselves.
bool ppEditing(TBufDataset *DataSet)
{
    return DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

// The hourglass and the save button come back however the save ends.
class TPassSaveGuard
{
public:
    explicit TPassSaveGuard(TAdvGlowButton *Button) : m_button(Button) {}
    ~TPassSaveGuard() { m_button->setEnabled(true); }
    // Copying is barred because the destructor acts on the button: a copy going out of scope would
    // enable it while the save is still running.
    TPassSaveGuard(const TPassSaveGuard &) = delete;
    TPassSaveGuard &operator=(const TPassSaveGuard &) = delete;

private:
    TAdvGlowButton *m_button;
    xp::TWaitCursor m_wait;
};

// Lower bound for the order dates that are not bound to a field: CheckFilled treats 31.12.1979 as
// not filled in and accepts 01.01.1980. It is also the starting date for the group order list when
// no admission date is set.
const QDate PassEarliestDate(1980, 1, 1);

} // namespace

// Creation is split in two because a virtual call made while the base class is being constructed
// cannot reach the overrides here. buildUi has to come before FinishCreate, as FormCreate opens
// qryCategory and touches edtOrderGroup, both of which buildUi makes.
TxpPersonPass::TxpPersonPass(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpPersonPass::~TxpPersonPass() = default;

void TxpPersonPass::buildUi()
{
    setObjectName(QStringLiteral("xpPersonPass"));
    setWindowTitle(QStringLiteral("Пропуск"));
    Table->SetTableName(QStringLiteral("xp_Personal_File"));
    Table->KeyField = QStringLiteral("xp_pf_id");

    // The form owns this dataset through the unique_ptr, while dsPeople gets a plain pointer to it
    // and is itself a child of the form. Controls bound to dsPeople write to the person, those
    // bound to DataSource to the personal file.
    tblPeople = std::make_unique<TqdmTable>();
    tblPeople->Name = QStringLiteral("tblPeople");
    tblPeople->SetTableName(QStringLiteral("people"));
    tblPeople->KeyField = QStringLiteral("mid");
    // This hook is how a newly inserted person's key gets into PersonId; savePassRows reads
    // PersonId straight after Post and relies on it.
    tblPeople->AfterPost = [this](TBufDataset &) { tblPeopleAfterPost(); };
    dsPeople = new TDataSource(this);
    dsPeople->setObjectName(QStringLiteral("dsPeople"));
    dsPeople->SetDataSet(tblPeople.get());

    qryCategory = std::make_unique<TqdmQuery>();
    qryCategory->Name = QStringLiteral("qryCategory");
    qryCategory->SetSQL(QStringLiteral("select  cid, name from prep_struc_category"));
    qryCategory->ReadOnly = true;
    dsCategory = new TDataSource(this);
    dsCategory->setObjectName(QStringLiteral("dsCategory"));
    dsCategory->SetDataSet(qryCategory.get());

    using namespace xp::record_form;
    auto *layout = new QVBoxLayout(ClientPanel);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    int row = 0;
    edEduInstitution = DBText(ClientPanel, DataSource, "edEduInstitution", "EducationalInstitutionName", 255);
    AddRow(grid, row, ClientPanel, QStringLiteral("Учебное заведение"), edEduInstitution);
    cbCategory = DBLookup(ClientPanel, DataSource, "cbCategory", "category", dsCategory, QStringLiteral("cid"),
                          QStringLiteral("name"));
    AddRow(grid, row, ClientPanel, QStringLiteral("Категория обучающегося"), cbCategory);
    edSurename = DBText(ClientPanel, dsPeople, "edSurename", "LastName", 255);
    AddRow(grid, row, ClientPanel, QStringLiteral("Фамилия"), edSurename);
    edName = DBText(ClientPanel, dsPeople, "edName", "FirstName", 255);
    AddRow(grid, row, ClientPanel, QStringLiteral("Имя"), edName);
    chkPatronymic = new TcxDBCheckBox(ClientPanel);
    chkPatronymic->setObjectName(QStringLiteral("chkPatronymic"));
    chkPatronymic->setText(QStringLiteral("Отчество"));
    chkPatronymic->SetDataSource(dsPeople);
    chkPatronymic->SetDataField(QStringLiteral("haspatronymic"));
    edPatronymic = DBText(ClientPanel, dsPeople, "edPatronymic", "Patronymic", 255);
    grid->addWidget(chkPatronymic, row, 0);
    grid->addWidget(edPatronymic, row++, 1);
    // Uses clicked, which Qt emits for the user's action but not for setChecked, so a tick changed
    // from code does not run the handler and wipe the patronymic.
    connect(chkPatronymic, &QCheckBox::clicked, this, [this] { chkPatronymicClick(); });
    dtBirthday = DBDate(ClientPanel, DataSource, "dtBirthday", "birthday");
    dtBirthday->setEnabled(false);
    AddRow(grid, row, ClientPanel, QStringLiteral("Дата рождения"), dtBirthday);
    // Not bound to a dataset, unlike the text fields above: NewData copies the number in from
    // Table and SaveData copies it back.
    edPhoneNumber = new TcxMaskEdit(ClientPanel);
    edPhoneNumber->setObjectName(QStringLiteral("edPhoneNumber"));
    // Shows "+7 (   )    -  -  " while empty; the literals are kept in the text.
    edPhoneNumber->SetEditMask(QStringLiteral("+7 (999) 999-99-99;1; "));
    // 18 is the full length of the mask with its literals, as in "+7 (999) 999-99-99".
    edPhoneNumber->SetMaxLength(18);
    AddRow(grid, row, ClientPanel, QStringLiteral("Номер телефона"), edPhoneNumber);
    cbGroup = Combo(ClientPanel, "cbGroup");
    AddRow(grid, row, ClientPanel, QStringLiteral("Группа"), cbGroup);

    // Builds one order line, a read-only order field with its date beside it, and stores the new
    // controls in the members passed by reference. Since the order cannot be typed, its text and
    // key come from SelectAdmissionOrder or are cleared by chkSameOrderChange. The grid row is
    // captured by reference, so later rows carry on below.
    auto orderRow = [&](const char *Name, const char *DateName, const QString &Caption, TqdmButtonEdit *&Edit,
                        TcxRxDateEdit *&Date) {
        Edit = new TqdmButtonEdit(ClientPanel);
        Edit->setObjectName(QString::fromLatin1(Name));
        Edit->setReadOnly(true);
        Date = new TcxRxDateEdit(ClientPanel);
        Date->setObjectName(QString::fromLatin1(DateName));
        auto *box = new QHBoxLayout;
        box->addWidget(Edit, 1);
        box->addWidget(Date);
        grid->addWidget(Label(ClientPanel, nullptr, Caption), row, 0);
        grid->addLayout(box, row++, 1);
    };
    orderRow("edtOrder", "dtOrderDate", QStringLiteral("Приказ о зачислении"), edtOrder, dtOrderDate);
    edtOrder->setOnButtonClick([this](QObject *) { edtOrderButtonClick(); });
    chkSameOrder = new QCheckBox(QStringLiteral("Включать в состав группы тем же приказом"), ClientPanel);
    chkSameOrder->setObjectName(QStringLiteral("chkSameOrder"));
    // Ticked before the signal is connected: the handler uses edtOrderGroup and dtOrderGroupDate,
    // which are not created until the next orderRow call. The starting state it would have set is
    // given by hand below, where both are disabled.
    chkSameOrder->setChecked(true);
    grid->addWidget(chkSameOrder, row++, 1);
    connect(chkSameOrder, &QCheckBox::toggled, this, [this] { chkSameOrderChange(); });
    orderRow("edtOrderGroup", "dtOrderGroupDate", QStringLiteral("Приказ о зачислении в группу"), edtOrderGroup,
             dtOrderGroupDate);
    edtOrderGroup->setOnButtonClick([this](QObject *) { edtOrderGroupButtonClick(); });
    edtOrderGroup->setEnabled(false);
    dtOrderGroupDate->setEnabled(false);
    edPass = DBText(ClientPanel, DataSource, "edPass", "CertificateNumber", 50);
    AddRow(grid, row, ClientPanel, QStringLiteral("Номер пропуска"), edPass);
    dtPassDate = DBDate(ClientPanel, DataSource, "dtPassDate", "CertificateNumberDate");
    dtPassDate->setEnabled(false);
    AddRow(grid, row, ClientPanel, QStringLiteral("Дата выдачи"), dtPassDate);
    btnRptColor = new TAdvGlowButton(ClientPanel);
    btnRptColor->setObjectName(QStringLiteral("btnRptColor"));
    btnRptColor->setStyleSheet(QStringLiteral("background-color: #ffffff"));
    AddRow(grid, row, ClientPanel, QStringLiteral("Цвет пропуска"), btnRptColor);
    connect(btnRptColor, &QAbstractButton::clicked, this, [this] { btnRptColorClick(); });

    PhotoPanel = new QWidget(ClientPanel);
    PhotoPanel->setObjectName(QStringLiteral("PhotoPanel"));
    auto *photo = new QVBoxLayout(PhotoPanel);
    photo->addWidget(Label(PhotoPanel, nullptr, QStringLiteral("Фото")));
    PhotoEdit = new TcxDBImage(PhotoPanel);
    PhotoEdit->setObjectName(QStringLiteral("PhotoEdit"));
    PhotoEdit->SetDataSource(DataSource);
    PhotoEdit->SetDataField(QStringLiteral("Photo"));
    PhotoEdit->setMinimumSize(150, 200);
    // Lets eventFilter see mouse presses on the picture; a right click there picks the photo file.
    PhotoEdit->installEventFilter(this);
    photo->addWidget(PhotoEdit, 1);
    top->addWidget(PhotoPanel);

    CancelButton->setText(QStringLiteral("Закрыть"));
    auto *buttons = qobject_cast<QBoxLayout *>(BottomPanel->layout());
    btnClear = new TAdvGlowButton(BottomPanel);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setText(QStringLiteral("Очистить"));
    btnPrint = new TAdvGlowButton(BottomPanel);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setText(QStringLiteral("Печать"));
    btnPrint->setEnabled(false);
    if (buttons) {
        buttons->insertWidget(0, btnClear);
        buttons->insertWidget(1, btnPrint);
    }
    connect(btnClear, &QAbstractButton::clicked, this, [this] { btnClearClick(); });
    connect(btnPrint, &QAbstractButton::clicked, this, [this] { btnPrintClick(); });
}

void TxpPersonPass::FormCreate()
{
    TxpEditForm::FormCreate();
    qryCategory->SetConnection(dataModule().qdmConnection());
    qryCategory->Open();
    edtOrderGroup->setEnabled(false);
}

// Lists the active groups that have a history row in a school year containing Now. A group with
// rows for two consecutive years is matched through the one whose begdate and enddate enclose Now,
// and a group without such a row is left out. Sorting goes by the history name, although the name
// shown is the one from groupname.
QString TxpPersonPass::GroupListSQL(const QDateTime &Now)
{
    return QStringLiteral("SELECT g.gid, g.name FROM groupname g \r\n"
                          "  JOIN group_history gh ON gh.gid = g.gid \r\n"
                          "  JOIN school_year sy ON sy.xp_key = gh.school_year \r\n"
                          " WHERE g.active AND g.cid = -1 AND ")
           + SqlDateTimeLiteral(Now) + QStringLiteral(" between sy.begdate and sy.enddate \r\n ORDER BY gh.name");
}

// Refills the group box with the group key beside each name; savePassRows later reads the key back
// through currentData.
void TxpPersonPass::LoadGroups()
{
    cbGroup->clear();
    std::unique_ptr<TqdmQuery> q = std::make_unique<TqdmQuery>();
    q->SetConnection(dataModule().qdmConnection());
    q->SetSQL(GroupListSQL(xp::now()));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        AddComboItem(cbGroup, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    // A QComboBox selects its first item by itself when filled from empty. Resetting to -1 makes
    // the user choose, since CheckFilled takes any index from 0 up as an answer.
    cbGroup->setCurrentIndex(-1);
}

// Has to run after Table has reached its final state, so NewData and LoadData both call it near
// their end.
void TxpPersonPass::EnableRecordDates()
{
    // Both dates are required: editable while the record is.
    const bool editing = ppEditing(Table);
    dtBirthday->setEnabled(editing);
    dtPassDate->setEnabled(editing);
}

// Starts an empty entry in both datasets. The base class prepares Table first, and the defaults
// are written only if that left Table open for editing; otherwise tblPeople gets no row and the
// fields stay untouched.
void TxpPersonPass::NewData()
{
    TxpEditForm::NewData();
    btnPrint->setEnabled(false);
    // Must go back to 0, because tblPeopleAfterPost takes over a new key only while PersonId is 0.
    // With the last learner's key still here, the next person's movements and file would be
    // written under it.
    PersonId = 0;
    ID = QVariant(qint32(0));
    tblPeople->SetConnection(dataModule().qdmConnection());
    // Filters on key 0, the value that stands for "no person yet" throughout the form, so that the
    // row appended below is the one being edited.
    tblPeople->SetKeyFilter(QStringLiteral("0"));
    tblPeople->Open();
    if (ppEditing(Table)) {
        tblPeople->Append();
        tblPeople->FieldByName(QStringLiteral("haspatronymic"))->SetAsInteger(1);
    }
    edPhoneNumber->SetText(Table->FieldByName(QStringLiteral("Phone cell"))->AsString());
    if (ppEditing(Table)) {
        QVariant category;
        dataModule().GetValueFromSQLDef(
            category,
            QStringLiteral("SELECT cid FROM prep_struc_category WHERE name = ") + SqlStringLiteral(QStringLiteral("Слушатель")),
            QVariant());
        // If the default category is not found the field stays empty, and ValidateData then asks
        // the user to pick one.
        if (!xp::varIsEmptyOrNull(category))
            Table->FieldByName(QStringLiteral("category"))->SetAsInteger(category.toInt());
        Table->FieldByName(QStringLiteral("WhoCreate_mid"))->SetAsInteger(xpApp().GetUserInfo()->Mid);
        QVariant value;
        dataModule().GetValueFromSQLDef(value, QStringLiteral("select value from options where name = 'GOU_Short' "),
                                        QVariant());
        Table->FieldByName(QStringLiteral("EducationalInstitutionName"))->SetAsVariant(value);
        // The number is a proposal: the user may overwrite it, and ValidateData checks it against
        // the stored files before saving.
        dataModule().GetValueFromSQLDef(value, QStringLiteral("select xp_fget_new_certificate_number()"), QVariant());
        Table->FieldByName(QStringLiteral("CertificateNumber"))->SetAsString(value.toString());
        Table->FieldByName(QStringLiteral("CertificateNumberDate"))->SetAsDateTime(xp::now());
    }
    LoadGroups();
    edPatronymic->setEnabled(true);
    EnableRecordDates();
    setWindowTitle(QStringLiteral("Пропуск"));
}

// Loads the file and then its person. It also runs after each successful save, when PersonId is
// already known; the key is read from the file's mid only when it is still 0.
void TxpPersonPass::LoadData()
{
    TxpEditForm::LoadData();
    if (PersonId == 0)
        PersonId = Table->FieldByName(QStringLiteral("mid"))->AsInteger();
    tblPeople->SetConnection(dataModule().qdmConnection());
    tblPeople->SetKeyFilter(QString::number(PersonId));
    tblPeople->Open();
    // The person is put into edit at once, so that the bound controls can change it and
    // savePassRows finds something to post.
    if (!tblPeople->ReadOnly && !ReadOnly)
        tblPeople->Edit();
    EnableRecordDates();
    setWindowTitle(QStringLiteral("Пропуск"));
}

// Decides whether a control has a value, by kind of control. Bound texts and dates are judged by
// their field and not by what is on screen, so typed input has to be pushed into the dataset
// first, as SaveButtonClick does with UpdateRecord.
bool TxpPersonPass::CheckFilled(QWidget *Control) const
{
    if (auto *edit = qobject_cast<TcxDBTextEdit *>(Control))
        return edit->Field() && !edit->Field()->AsString().isEmpty();
    if (auto *lookup = qobject_cast<TcxDBLookupComboBox *>(Control))
        return !xp::varIsEmptyOrNull(lookup->GetEditValue());
    if (auto *date = qobject_cast<TcxRxDBDateEdit *>(Control)) {
        TField *f = date->Field();
        // A date counts as missing both when the field is null and when it holds 0.
        return f && !f->IsNull() && f->AsFloat() != 0;
    }
    // The key decides, not the text: an order without a key cannot be written as order_id.
    if (auto *order = qobject_cast<TqdmButtonEdit *>(Control))
        return order->KeyValue() != 0;
    if (auto *combo = qobject_cast<TcxComboBox *>(Control))
        return combo->currentIndex() >= 0;
    if (auto *date = qobject_cast<TcxRxDateEdit *>(Control))
        return date->Date().isValid() && date->Date() >= PassEarliestDate;
    // A kind of control not handled above counts as filled, so adding one to ValidationList has no
    // effect until a case for it is added here.
    return true;
}

// The order of the entries is the order of the questions, since ValidateData stops at the first
// gap. The list is built anew on each call, so the flags follow the current ticks: the patronymic
// is required while its box is ticked, the group order and its date while the shared order is not.
QList<TComponentWithMsg> TxpPersonPass::ValidationList() const
{
    const bool patronymic = chkPatronymic->isChecked();
    const bool groupOrder = !chkSameOrder->isChecked();
    return {{edEduInstitution, QStringLiteral("Укажите учебное заведение"), true},
            {cbCategory, QStringLiteral("Укажите категорию обучающегося"), true},
            {edSurename, QStringLiteral("Укажите фамилию"), true},
            {edName, QStringLiteral("Укажите имя"), true},
            {edPatronymic, QStringLiteral("Укажите отчество"), patronymic},
            {dtBirthday, QStringLiteral("Укажите дату рождения"), true},
            {cbGroup, QStringLiteral("Укажите группу"), true},
            {edtOrder, QStringLiteral("Укажите приказ о зачислении"), true},
            {dtOrderDate, QStringLiteral("Укажите дату приказа о зачислении"), true},
            {edtOrderGroup, QStringLiteral("Укажите приказ о зачислении в группу"), groupOrder},
            {dtOrderGroupDate, QStringLiteral("Укажите дату приказа о зачислении в группу"), groupOrder},
            {edPass, QStringLiteral("Укажите номер пропуска"), true},
            {dtPassDate, QStringLiteral("Укажите дату выдачи пропуска"), true}};
}

// Checks in three stages, from cheap to costly: required controls, then the pass number, then
// namesakes. The first failure shows its message or question, moves the focus to the control
// concerned and returns false before anything has been written.
bool TxpPersonPass::ValidateData()
{
    for (const TComponentWithMsg &entry : ValidationList()) {
        if (!entry.Check || CheckFilled(entry.Control))
            continue;
        entry.Control->setFocus();
        ShowWarning(entry.Message);
        return false;
    }
    // Counts other files with the same number. The file's own row is excluded by key: with ID 57
    // the query asks for xp_pf_id <> 57, so saving again does not collide with itself, while a new
    // entry asks for <> 0.
    const QString number = Table->FieldByName(QStringLiteral("CertificateNumber"))->AsString();
    QVariant count;
    dataModule().GetValueFromSQLDef(
        count,
        xp::format(QStringLiteral("select count(1) from xp_personal_file where CertificateNumber = %0:s and xp_pf_id <> %1:s"),
                   {SqlStringLiteral(number), QString::number(VarToIntDef(ID, 0))}),
        QVariant(0));
    if (count.toInt() != 0) {
        ShowWarning(QStringLiteral("Номер пропуска не является уникальным"));
        edPass->setFocus();
        return false;
    }
    // Asked for new entries only; saving an existing person again does not raise the namesake
    // question.
    if (IsNewRecord()) {
        auto name = [this](const char *Field) {
            return SqlStringLiteral(tblPeople->FieldByName(QString::fromLatin1(Field))->AsString());
        };
        QVariant namesake;
        dataModule().GetValueFromSQLDef(namesake,
                                        QStringLiteral("select find_people_by_name(") + name("LastName") + QStringLiteral(", ")
                                            + name("FirstName") + QStringLiteral(", ") + name("Patronymic")
                                            + QStringLiteral(", 0)"),
                                        QVariant());
        // No question if nobody was found or the match is this person. A new entry has PersonId 0,
        // so a result of 0 passes as well, while 512 leads to the question. Answering yes saves a
        // second person with the same name.
        if (!xp::varIsEmptyOrNull(namesake) && VarToIntDef(namesake, 0) != PersonId
            && !ConfirmYesNo(QStringLiteral(
                "Обучающийся c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?"))) {
            edSurename->setFocus();
            return false;
        }
    }
    return true;
}

// Wraps savePassRows in a transaction and keeps enough of the state before it to rebuild the
// entry. The snapshots must be taken before the transaction starts, because posting changes the
// row states, the values and PersonId.
void TxpPersonPass::SaveData()
{
    TxpDataModule &dm = dataModule();
    Table->FieldByName(QStringLiteral("WhenCreate"))->SetAsDateTime(xp::now());
    // Copied before the snapshot of Table is taken below, so that the phone number is among the
    // values given back after a failure.
    Table->FieldByName(QStringLiteral("Phone cell"))->SetAsString(edPhoneNumber->Text());
    // The person, the logins, the learner row, the file and the movements
    // stand or fall together; a failure gives the entry back as typed.
    const bool wasNew = IsNewRecord();
    const qint32 personBefore = PersonId;
    const bool personEditing = ppEditing(tblPeople.get());
    // Remembers whether the person was being inserted or edited, since the two are reopened
    // differently after a failure.
    const bool personAdded = personEditing && tblPeople->State() == dsInsert;
    const QVariantList personValues = xp::record_form::FieldValues(*tblPeople);
    const QVariantList fileValues = xp::record_form::FieldValues(*Table);
    const qint64 fileKey = VarToIntDef(ID, 0);
    try {
        TxpTransaction transaction(dm);
        savePassRows(dm);
        transaction.Commit();
    } catch (...) {
        // A rollback undoes the rows but not this member. Left at the key of a person who no
        // longer exists, it would make tblPeopleAfterPost ignore the key of the next attempt.
        PersonId = personBefore;
        // The person's row as typed: appended again, or edited again.
        if (personEditing)
            xp::record_form::ReopenAfterFailedSave(this, *tblPeople, personBefore, personAdded, personValues);
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, fileKey, fileValues);
        // Passed on so that SaveButtonClick stops here, without loading again or clearing
        // Modified.
        throw;
    }
}

// Does the writing for SaveData and expects to run inside its transaction. The sequence is fixed
// by the key: posting the person yields PersonId, and the logins, the learner row, the file and
// the movements are all written with it.
void TxpPersonPass::savePassRows(TxpDataModule &dm)
{
    if (ppEditing(tblPeople.get())) {
        // Read before Post, which ends the insert state.
        const bool added = tblPeople->State() == dsInsert;
        tblPeople->Post();
        // The new row on its own key, so that the file and the next save see it.
        if (added && PersonId > 0) {
            tblPeople->Close();
            tblPeople->SetKeyFilter(QString::number(PersonId));
            tblPeople->Open();
            tblPeople->Edit();
        }
    }
    // Must be formed after Post; for a new person PersonId is still 0 until then.
    const QString id = QString::number(PersonId);
    dm.ExecuteSQL(QStringLiteral("UPDATE people SET Login = NewLogin('u', ") + id + QStringLiteral(") WHERE mid = ") + id);
    dm.ExecuteSQL(QStringLiteral("UPDATE people SET login_parent = NewLogin('r', ") + id + QStringLiteral(") WHERE mid = ")
                  + id);
    // The NOT EXISTS condition keeps an already present learner row from being added twice.
    if (IsNewRecord())
        dm.ExecuteSQL(QStringLiteral("INSERT into Students (mid) SELECT ") + id
                      + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Students WHERE mid = ") + id
                      + QStringLiteral(");"));
    // The link from file to person has to be in the record before the base class saves it.
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(PersonId);
    Accepted = true;
    TxpEditForm::SaveData();

    // With the box ticked, the admission order and its date serve for both movements; otherwise
    // the second one takes its own.
    const bool same = chkSameOrder->isChecked();
    TqdmButtonEdit *groupOrder = same ? edtOrder : edtOrderGroup;
    const QDate groupDate = same ? dtOrderDate->Date() : dtOrderGroupDate->Date();
    const QString who = QString::number(xpApp().GetUserInfo()->Mid);
    // First movement: the admission itself, from group 0 to group 0 with status 11. It is written
    // only if the person has no movement at all, so a repeated save does not add another.
    dm.ExecuteSQL(QStringLiteral("INSERT INTO groupuser_transfer (mid, group_from, group_to, xp_date, xp_status, Prikaz, "
                                 "order_id, cid, who, \"when\") \r\n SELECT ")
                  + id + QStringLiteral(", 0, 0, ") + SqlDateLiteral(dtOrderDate->Date()) + QStringLiteral(", 11, ")
                  + SqlStringLiteral(edtOrder->Text()) + QStringLiteral(", ") + QString::number(edtOrder->KeyValue())
                  + QStringLiteral(", -1, ") + who
                  + QStringLiteral(", NOW() \r\n WHERE NOT EXISTS (SELECT 1 FROM groupuser_transfer WHERE mid = ") + id
                  + QStringLiteral(");"));
    // Second movement: into the chosen group with status 7. Its condition looks for a row with
    // group_to above 0, so the admission row just written, with group_to 0, does not block it. For
    // a new learner and group 15 this gives 0 to 0 and then 0 to 15; saving once more adds
    // neither.
    const int group = cbGroup->currentData().toInt();
    dm.ExecuteSQL(QStringLiteral("INSERT INTO groupuser_transfer (mid, group_from, group_to, group_to_text, xp_date, "
                                 "xp_status, Prikaz, order_id, cid, who, \"when\") \r\n SELECT ")
                  + id + QStringLiteral(", 0, ") + QString::number(group) + QStringLiteral(", ")
                  + SqlStringLiteral(cbGroup->currentText()) + QStringLiteral(", ") + SqlDateLiteral(groupDate)
                  + QStringLiteral(", 7, ") + SqlStringLiteral(groupOrder->Text()) + QStringLiteral(", ")
                  + QString::number(groupOrder->KeyValue()) + QStringLiteral(", -1, ") + who
                  + QStringLiteral(", NOW() \r\n WHERE NOT EXISTS (SELECT 1 FROM groupuser_transfer WHERE mid = ") + id
                  + QStringLiteral(" AND cid=-1 AND group_to>0);"));
}

// Drives a save from the click to the reload. UpdateRecord comes before ValidateData, so that
// values still sitting in the bound controls reach the fields that are checked and saved. A failed
// check leaves both datasets in edit with the input kept.
void TxpPersonPass::SaveButtonClick()
{
    if (IsUpdating())
        return;
    TPassSaveGuard guard(SaveButton);
    // Focus first, then disable: Qt ignores setFocus on a disabled widget, and taking the focus
    // makes the editor being typed in lose it.
    SaveButton->setFocus();
    SaveButton->setEnabled(false);
    // A server error goes on to the error box; the form stays open.
    if (ppEditing(Table))
        Table->UpdateRecord();
    if (ppEditing(tblPeople.get()))
        tblPeople->UpdateRecord();
    if (!ValidateData())
        return;
    btnPrint->setEnabled(true);
    SaveData();
    // Shows the rows as stored and puts the person back into edit, so the same entry can be
    // corrected and saved again.
    LoadData();
    Modified = false;
}

void TxpPersonPass::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    // The form keeps its own caption for a new entry and a saved one alike.
    setWindowTitle(QStringLiteral("Пропуск"));
}

// Drops unsaved input in both datasets before a new entry starts; rows already saved are not
// affected.
void TxpPersonPass::ClearEntry()
{
    tblPeople->Cancel();
    Table->Cancel();
    NewData();
}

void TxpPersonPass::btnClearClick()
{
    ClearEntry();
}

// Prints what is stored for PersonId; changes typed since the last save do not appear on the pass.
// Answering yes afterwards goes straight to the next entry.
void TxpPersonPass::btnPrintClick()
{
    PrintPass(PersonId, PassColor);
    if (ConfirmYesNo(QStringLiteral("Очистить введенные данные?")))
        ClearEntry();
}

void TxpPersonPass::btnRptColorClick()
{
    const QColor colour = QColorDialog::getColor(QColor::fromRgb(QRgb(PassColor)), this);
    // A cancelled dialog returns an invalid colour; the previous one is then kept.
    if (!colour.isValid())
        return;
    // Keeps 24 bits of colour without the alpha byte. Pure red comes as 0xFFFF0000 and is stored
    // as 0xFF0000, which is 16711680; with the alpha left in, the int would be negative.
    PassColor = int(colour.rgb() & 0xFFFFFF);
    btnRptColor->setStyleSheet(QStringLiteral("background-color: ") + colour.name());
}

// Unticking also empties the field, not just the access to it, so no patronymic is saved that the
// user can no longer see as active or change.
void TxpPersonPass::chkPatronymicClick()
{
    const bool ticked = chkPatronymic->isChecked();
    edPatronymic->setEnabled(ticked);
    if (!ticked && ppEditing(tblPeople.get()))
        tblPeople->FieldByName(QStringLiteral("Patronymic"))->SetAsString(QString());
}

// Ticking wipes the separate group order as well as locking it. ValidationList no longer asks for
// it then, and savePassRows takes the admission order instead.
void TxpPersonPass::chkSameOrderChange()
{
    const bool same = chkSameOrder->isChecked();
    edtOrderGroup->setEnabled(!same);
    dtOrderGroupDate->setEnabled(!same);
    if (same) {
        dtOrderGroupDate->setDate(QDate());
        edtOrderGroup->setKeyValue(0);
        edtOrderGroup->setText(QString());
    }
}

// Query for the order picker, newest first. With a valid From it keeps orders from that day on,
// judged by actual_date and by orderdate only where that is null: an order dated 3 March but
// effective 1 March is left out for From = 2 March. An invalid From sets no limit.
QString TxpPersonPass::AdmissionOrdersSQL(const QDate &From)
{
    QString sql = QStringLiteral("SELECT o.idorder, o.ordernum AS \"№ приказа\", o.orderdate AS \"Дата приказа\" \r\n"
                                 "  FROM orders o \r\n"
                                 "  JOIN order_types ot ON ot.order_type_id = o.order_type_id \r\n"
                                 "  JOIN order_sub_type ost ON ost.order_type_id = o.order_type_id AND ost.order_sub_type = "
                                 "o.order_sub_type \r\n"
                                 " WHERE o.doc_type = 'O' AND ost.name = 'о приеме' \r\n");
    if (From.isValid())
        sql += QStringLiteral("   AND coalesce(o.actual_date, o.orderdate) >= ") + SqlDateLiteral(From) + QStringLiteral(" \r\n");
    return sql + QStringLiteral(" ORDER BY o.orderdate DESC, o.ordernum");
}

void TxpPersonPass::edtOrderButtonClick()
{
    SelectAdmissionOrder(edtOrder, dtOrderDate, AdmissionOrdersSQL());
}

// Offers orders no older than the admission date, so that a learner is not put into a group before
// being admitted.
void TxpPersonPass::edtOrderGroupButtonClick()
{
    if (chkSameOrder->isChecked())
        return;
    // No admission date yet: the earliest date a given one may have.
    const QDate from = dtOrderDate->Date().isValid() ? dtOrderDate->Date() : PassEarliestDate;
    SelectAdmissionOrder(edtOrderGroup, dtOrderGroupDate, AdmissionOrdersSQL(from));
}

// Shared by both order fields. The key, text and date are set together and only after a valid
// choice; closing the picker without one leaves the old order in place.
void TxpPersonPass::SelectAdmissionOrder(TqdmButtonEdit *OrderEdit, TcxRxDateEdit *DateEdit, const QString &SQL)
{
    QString chosen;
    if (!SelectValues(SQL, QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), chosen,
                      QStringLiteral("O"), QStringLiteral("Выбор приказа о приеме"), false, false, OrderEdit->KeyValue(),
                      QString(), QString(), QString(), false, false))
        return;
    // The picker returns its keys as comma-separated text and the first one counts: "123,130"
    // gives 123. An empty or non-numeric text turns into 0 and is refused below.
    const qint32 key = chosen.split(u',').value(0).toInt();
    if (key <= 0)
        return;
    const QString id = QString::number(key);
    QVariant text;
    dataModule().GetValueFromSQLDef(
        text, QStringLiteral("SELECT CONCAT(ordernum, ' от ', TO_CHAR(orderdate, 'DD.MM.YY')) FROM orders WHERE idorder = ") + id,
        QString());
    OrderEdit->setKeyValue(key);
    OrderEdit->setText(text.toString());
    QVariant date;
    // Same precedence as the filter in AdmissionOrdersSQL, actual_date before orderdate, so the
    // date filled in agrees with the one the list was limited by. The current date steps in if
    // both are null.
    dataModule().GetValueFromSQLDef(
        date, QStringLiteral("SELECT coalesce(actual_date,orderdate,current_date) FROM orders WHERE idorder = ") + id, QVariant());
    DateEdit->setDate(date.toDate());
}

// Returning true uses up the right click, so the picture control does not handle it too; other
// events go on to the base class.
bool TxpPersonPass::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == PhotoEdit && Event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent *>(Event)->button();
        if (button == Qt::RightButton) {
            PhotoEditMouseDown(button);
            return true;
        }
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// Takes the file's bytes unchanged into the Photo field; they reach the database when the entry is
// saved. Cancelling the dialog, or a file that cannot be opened, leaves the current photo as it
// is.
void TxpPersonPass::PhotoEditMouseDown(Qt::MouseButton Button)
{
    if (Button != Qt::RightButton)
        return;
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("JPEG Image File (*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png")));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // A field can be written only in edit or insert state, and the form may just be browsing at
    // this point.
    if (!ppEditing(Table))
        Table->Edit();
    Table->FieldByName(QStringLiteral("Photo"))->SetAsBytes(in.readAll());
}

// Fires on each post of the person, but a known PersonId is left alone, so editing an existing
// person cannot change the key.
void TxpPersonPass::tblPeopleAfterPost()
{
    if (PersonId != 0)
        return;
    TField *mid = tblPeople->FieldByName(QStringLiteral("mid"));
    // Takes the key from the row if it is there; when mid is null or 0, the key returned by the
    // insert is used, and 0 if there is none either.
    PersonId = mid->IsNull() || mid->AsInteger() == 0 ? VarToIntDef(tblPeople->ReturnedKey(), 0) : mid->AsInteger();
}

// Gathers the data for the pass in a temporary table and then starts the report with the colour as
// its parameter. The table outlives the statement within the session, so it is dropped first or a
// second print would fail. LIMIT 1 keeps a single row even if the person has several memberships.
// The person and the file are inner-joined: without a saved file the table is empty.
void PrintPass(qint32 PersonId, int Color)
{
    // The group a graduate or an expelled learner left, else the study
    // group's name of its highest course. The group joins are outer: a
    // learner who left has no membership any more and still gets his pass.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_pass_rpt; \r\n"
            "CREATE TEMP TABLE tmp_pass_rpt AS \r\n"
            "SELECT p.lastname, p.firstname AS \"FirstName\", p.patronymic AS \"Patronymic\", \r\n"
            "       CASE WHEN st.\"Type\" IN ('Выпуск', 'Отчисление') \r\n"
            "            THEN (SELECT t.group_from_text FROM groupuser_transfer t WHERE t.mid = p.mid AND t.group_from > 0 \r\n"
            "                   ORDER BY t.xp_date DESC, t.xp_status LIMIT 1) \r\n"
            "            ELSE coalesce((SELECT gh.name FROM group_history gh WHERE gh.gid = gn.gid \r\n"
            "                            ORDER BY gh.year DESC, gh.school_year DESC LIMIT 1), gn.name) END AS name, \r\n"
            "       pf.\"EducationalInstitutionName\", pf.certificatenumber AS \"CertificateNumber\", \r\n"
            "       pf.\"Phone cell\", pf.photo AS \"Photo\" \r\n"
            "  FROM people p \r\n"
            "  JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
            "  LEFT JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 \r\n"
            "  LEFT JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid) \r\n"
            "  LEFT JOIN LATERAL (SELECT s.\"Type\" FROM groupuser_transfer t JOIN xp_status s ON s.xp_key = t.xp_status \r\n"
            "                      WHERE t.mid = p.mid ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) st ON true \r\n"
            " WHERE p.mid = %d \r\n"
            " LIMIT 1;"),
        {PersonId}));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Color"), Color);
    xp::ShowReportWithParam(QStringLiteral("Пропуск"), params);
}
