/*
 * Edits one row of xp_personal_file_penalty through controls bound to the table, plus two officer
 * boxes that are filled and read by hand. FormCreate loads the list of kinds, then NewData sets
 * the defaults of a fresh row or LoadData copies the stored officers into their boxes. An officer
 * is kept as a pair: pickOfficer writes the key column at once, while the name stays in the box
 * until SaveData copies it to the text column. ValidateData checks the entry, and SaveData also
 * stamps who saved the row and when.
 */
#include "xpPenatlyEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// The kinds of rewards and penalties, in the order they are offered.
const char16_t *const penaltyKinds[] = {
    u"выговор",
    u"строгий выговор",
    u"лишение очередного увольнения из расположения воинской части или с корабля на берег",
    u"лишение нагрудного знака отличника",
    u"предупреждение о неполном служебном соответствии",
    u"наряды вне очереди, количество зависит от тяжести содеянного",
    u"снижение в воинской должности",
    u"снижение в воинском звании на одну ступень",
    u"снижение в воинском звании на одну ступень со снижением в воинской должности",
    u"досрочное увольнение с военной службы в связи с невыполнением военнослужащим условий контракта",
    u"отчисление из военного образовательного учреждения профессионального образования",
    u"отчисление с военных сборов",
    u"дисциплинарный арест",
    u"снятие ранее примененного дисциплинарного взыскания",
    u"объявление благодарности",
    u"сообщение на родину или по месту прежней работы (учебы) военнослужащего, проходящего военную службу по "
    u"призыву, об образцовом выполнении им воинского долга и о полученных поощрениях",
    u"награждение грамотами, ценными подарками или деньгами",
    u"награждение личной фотографией военнослужащего, снятого при развернутом Боевом Знамени воинской части "
    u"(Военноморском флаге)",
    u"присвоение солдатам (матросам) воинского звания ефрейтор (старший матрос)",
    u"присвоение сержантам (старшинам) очередного воинского звания на одну ступень выше воинского звания, "
    u"предусмотренного по занимаемой штатной должности",
    u"награждение нагрудным знаком отличника",
    u"занесение в Книгу почета воинской части (корабля) фамилий солдат, матросов, сержантов и старшин",
    u"занесение в Книгу почета воинской части (корабля) фамилий офицеров",
    u"увеличение продолжительности основного отпуска военнослужащим, проходящим военную службу по призыву (за "
    u"исключением курсантов военных образовательных учреждений профессионального образования), - на срок до 5 суток",
    u"увеличивать продолжительность основного отпуска военнослужащим, проходящим военную службу по призыву, - на "
    u"срок до 2 суток",
    u"увеличивать продолжительность основного отпуска военнослужащим, проходящим военную службу по призыву, - на "
    u"срок до 3 суток",
    u"награждение грамотой",
    u"награждение грамотой, ценными подарками или деньгами",
    u"досрочное присвоение прапорщикам и мичманам воинского звания старший прапорщик и старший мичман",
    u"награждение именным холодным и огнестрельным оружием",
    u"досрочное присвоение очередного воинского звания",
    u"присвоение очередного воинского звания до майора, капитана 3 ранга включительно на одну ступень выше "
    u"воинского звания, предусмотренного по занимаемой штатной должности",
    u"занесение на Доску почета фамилий слушателей и курсантов, окончивших военное образовательное учреждение "
    u"высшего профессионального образования с золотой медалью или получивших по окончании военного "
    u"образовательного учреждения среднего профессионального образования диплом с отличием",
    u"благодарственное письмо",
};

// Tells whether the row already accepts changes; a closed dataset counts as not editing. Callers
// call Edit() only when this is false, so a new row stays in dsInsert and SaveData can still tell
// it from a stored one.
bool penaltyEditing(TBufDataset *DataSet)
{
    return DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

} // namespace

// The controls are built before FinishCreate because FormCreate fills ReasonVidEdit and needs it
// to exist.
TxpPenatlyEditForm::TxpPenatlyEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpPenatlyEditForm::~TxpPenatlyEditForm() = default;

// Builds a query over a literal VALUES list, so the kinds need no table of their own. The text
// begins as select k.kind from (values (1, 'выговор'::varchar(300)), (2, 'строгий
// выговор'::varchar(300)) and so on. The place serves the sort alone and is not returned. In
// PostgreSQL the explicit cast cuts a longer text without an error, so a new kind must fit into
// 300 characters.
QString TxpPenatlyEditForm::KindsSQL()
{
    // A plain union would drop repeats and lose the order: the rows carry
    // their place.
    QStringList rows;
    int place = 0;
    // The number is raised before it is formatted, so places start at 1 and follow the array.
    // SqlStringLiteral turns each kind into an SQL literal.
    for (const char16_t *kind : penaltyKinds)
        rows << xp::format(QStringLiteral("(%d, %s::varchar(300))"), {++place, SqlStringLiteral(QString::fromUtf16(kind))});
    return QStringLiteral("select k.kind from (values ") + rows.join(QStringLiteral(", "))
           + QStringLiteral(") k(place, kind) order by k.place");
}

// Limits the picker to people with one of two work statuses who are also listed in teachers. Both
// parts must hold. The string is built once and returned by reference.
const QString &TxpPenatlyEditForm::OfficerCondition()
{
    static const QString text =
        QStringLiteral("(workstatus IN ('Работает', 'Внешний совместитель')) and (mid in (select mid from teachers))");
    return text;
}

// Column list for the officer picker; the quoted aliases are the Russian headings. It has to fit
// vw_personnel_with_dep, the view that pickOfficer selects from.
const QString &TxpPenatlyEditForm::OfficerColumns()
{
    static const QString text = QStringLiteral(
        "full_fio::varchar(200) as \"Фамилия имя отчество\", position::varchar(200) as \"Должность\", "
        "dep::varchar(200) as \"Подразделение\"");
    return text;
}

// Creates the controls, binds them to their columns and connects the handlers. The rows of the
// grid are numbered by a running counter, so the order of the addWidget calls is the order on
// screen.
void TxpPenatlyEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpPenatlyEditForm"));
    setWindowTitle(QStringLiteral("Поощрения/наказания"));
    UnitName = QStringLiteral("xpPenatlyEditFormUnit");
    Table->SetTableName(QStringLiteral("xp_personal_file_penalty"));
    Table->KeyField = QStringLiteral("xp_pf_py");
    TableName = QStringLiteral("xp_personal_file_penalty");
    auto *grid = new QGridLayout(ClientPanel);
    // The checked and unchecked values are the strings 1 and 0, the same form in which NewData
    // writes its defaults. Changing one side alone would leave a new row with a value the box does
    // not know.
    const auto check = [this](const char *Name, const QString &Caption, const char *Field) {
        auto *b = new TcxDBCheckBox(ClientPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->SetValueChecked(QStringLiteral("1"));
        b->SetValueUnchecked(QStringLiteral("0"));
        b->SetDataSource(DataSource);
        b->SetDataField(QString::fromLatin1(Field));
        return b;
    };
    const auto date = [this](const char *Name) {
        auto *d = new TcxDBDateEdit(ClientPanel);
        d->setObjectName(QString::fromLatin1(Name));
        d->SetDataSource(DataSource);
        d->SetDataField(QStringLiteral("DatePenatly"));
        // The entry keeps the date of its creation.
        d->setEnabled(false);
        return d;
    };
    // These boxes have no data source. LoadData fills them, pickOfficer and
    // officerremoveeditChange keep the key column in step, and SaveData stores the shown text.
    const auto officer = [this](const char *Name) {
        auto *b = new TqdmButtonEdit(ClientPanel);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    IsPenaltyEdit = check("IsPenaltyEdit", QStringLiteral("Это наказание"), "IsPenalty");
    PenSetEdit = check("PenSetEdit", QStringLiteral("Снятие ранее примененного дисциплинарного взыскания"), "penremove");
    DatePenatlyEdit = date("DatePenatlyEdit");
    DateRemoveEdit = date("DateRemoveEdit");
    ReasonVidEdit = new TcxDBCombobox(ClientPanel);
    ReasonVidEdit->setObjectName(QStringLiteral("ReasonVidEdit"));
    ReasonVidEdit->setStyle(TComboBoxStyle::csDropDownList);
    ReasonVidEdit->SetDataSource(DataSource);
    ReasonVidEdit->SetDataField(QStringLiteral("Reason_Vid"));
    ReasonEdit = new TcxDBMemo(ClientPanel);
    ReasonEdit->setObjectName(QStringLiteral("ReasonEdit"));
    ReasonEdit->SetDataSource(DataSource);
    ReasonEdit->SetDataField(QStringLiteral("Reason"));
    officersetedit = officer("officersetedit");
    officersetedit->setReadOnly(true);
    officerremoveedit = officer("officerremoveedit");
    // A removing officer may be typed by hand.
    officerremoveedit->setReadOnly(false);
    lblDateRemove = new QLabel(QStringLiteral("Дата снятия"), ClientPanel);
    lblOfficerRemove = new QLabel(QStringLiteral("Снято офицером"), ClientPanel);
    int row = 0;
    grid->addWidget(IsPenaltyEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата"), ClientPanel), row, 0);
    grid->addWidget(DatePenatlyEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Вид"), ClientPanel), row, 0);
    grid->addWidget(ReasonVidEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Основание (причина)"), ClientPanel), row, 0);
    grid->addWidget(ReasonEdit, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Наложено офицером"), ClientPanel), row, 0);
    grid->addWidget(officersetedit, row++, 1);
    grid->addWidget(PenSetEdit, row++, 1);
    grid->addWidget(lblDateRemove, row, 0);
    grid->addWidget(DateRemoveEdit, row++, 1);
    grid->addWidget(lblOfficerRemove, row, 0);
    grid->addWidget(officerremoveedit, row++, 1);
    // Row 3 is the reason memo, after the penalty box in row 0, the date in row 1 and the kind in
    // row 2. It takes the spare height, so inserting a row above it means changing this index.
    grid->setRowStretch(3, 1);
    officersetedit->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("officerseteditButtonClick"), [this] { officerseteditButtonClick(); });
    });
    officerremoveedit->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("officerremoveeditButtonClick"), [this] { officerremoveeditButtonClick(); });
    });
    // textEdited is sent when the user types and not when QLineEdit::setText is called, which
    // keeps these two handlers to manual input.
    connect(officersetedit->InnerEdit(), &QLineEdit::textEdited, this,
            [this] { Guard(QStringLiteral("officerseteditChange"), [this] { officerseteditChange(); }); });
    connect(officerremoveedit->InnerEdit(), &QLineEdit::textEdited, this,
            [this] { Guard(QStringLiteral("officerremoveeditChange"), [this] { officerremoveeditChange(); }); });
    // Ticking the removal box changes at once which removal controls are shown; NewData and
    // LoadData call the same method to bring the form into step with the row.
    connect(PenSetEdit, &QCheckBox::stateChanged, this,
            [this] { Guard(QStringLiteral("PenSetEditPropertiesChange"), [this] { PenSetEditPropertiesChange(); }); });
    resize(640, 460);
}

// Fills the list of kinds from KindsSQL. Without a data module there is nothing to run the query
// on, and the method returns before it touches the list.
void TxpPenatlyEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (!xpDataModule())
        return;
    ReasonVidEdit->clear();
    const auto q = dataModule().CreateDataSetFromSQL(KindsSQL());
    for (q->First(); !q->Eof(); q->Next())
        ReasonVidEdit->addItem(q->Fields()[0]->AsString());
}

// Gives a fresh row its defaults. The base class goes first because the fields can be set only
// once the row is in an editing state; if it is not, nothing is written.
void TxpPenatlyEditForm::NewData()
{
    TxpEditForm::NewData();
    if (!penaltyEditing(Table))
        return;
    Table->FieldByName(u"IsPenalty")->SetAsString(QStringLiteral("0"));
    Table->FieldByName(u"penremove")->SetAsString(QStringLiteral("0"));
    // The row is tied to the person here through PersonId, so the opener has to set it before a
    // new entry is started.
    Table->FieldByName(u"mid")->SetAsInteger(PersonId);
    Table->FieldByName(u"DatePenatly")->SetAsDateTime(xp::now());
    Table->FieldByName(u"Reason_Vid")->SetAsString(QString());
    Table->FieldByName(u"Reason")->SetAsString(QString());
    // Key 0 stands for no officer chosen, the same value that LoadData puts into a box for a null
    // key.
    Table->FieldByName(u"officerset")->SetAsInteger(0);
    Table->FieldByName(u"officerremove")->SetAsInteger(0);
    PenSetEditPropertiesChange();
}

// Shows the stored officers after the base class has loaded the row. If the table is not open,
// only the visibility of the removal controls is updated.
void TxpPenatlyEditForm::LoadData()
{
    TxpEditForm::LoadData();
    PenSetEditPropertiesChange();
    if (!Table->Active())
        return;
    // While the flag is set, officerremoveeditChange ignores changes, so filling the box cannot
    // reset the stored key to 0. The scope guard clears the flag on every way out, including an
    // exception from a missing field.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    // The name comes from the text column saved with the row and is not looked up again by key. A
    // removing officer who was typed by hand therefore appears with his name and key 0.
    const auto show = [this](TqdmButtonEdit *Box, const char16_t *Key, const char16_t *Text) {
        const TField *key = Table->FieldByName(Key);
        Box->setKeyValue(key->IsNull() ? 0 : key->AsInteger());
        Box->setText(Table->FieldByName(Text)->AsString());
    };
    show(officersetedit, u"officerset", u"officersettext");
    show(officerremoveedit, u"officerremove", u"officerremovetext");
}

// Shows or hides the four removal controls by the state of the box. Hiding them does not clear
// them: the officer's text and key stay as they were.
void TxpPenatlyEditForm::PenSetEditPropertiesChange()
{
    const bool removal = PenSetEdit->isChecked();
    lblDateRemove->setVisible(removal);
    DateRemoveEdit->setVisible(removal);
    lblOfficerRemove->setVisible(removal);
    officerremoveedit->setVisible(removal);
}

// Runs the picker, shows the name of the person found and stores the key. With mid 57 and KeyField
// officerremove, the box and the officerremove column both get 57, while officerremovetext waits
// for SaveData.
bool TxpPenatlyEditForm::pickOfficer(TqdmButtonEdit *Box, const char *KeyField)
{
    const qint32 mid = SelectFromTable(QStringLiteral("vw_personnel_with_dep"), QStringLiteral("mid"), OfficerColumns(),
                                       QString(), OfficerCondition(), false, QVariant(), QString(), QString());
    // A key of 0 or less means that nobody was picked; the box and the row stay as they were.
    if (mid <= 0)
        return false;
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT xp_f_get_mid_fio(") + QString::number(mid)
                                            + QStringLiteral(",0);"));
    Box->setText(name);
    Box->setKeyValue(mid);
    // A closed or read-only table is left alone. Otherwise the row must be in an editing state
    // before its field can be set.
    if (Table->Active() && !Table->ReadOnly) {
        if (!penaltyEditing(Table))
            Table->Edit();
        Table->FieldByName(QString::fromLatin1(KeyField))->SetAsInteger(mid);
    }
    MarkChanged();
    return true;
}

void TxpPenatlyEditForm::officerseteditButtonClick()
{
    pickOfficer(officersetedit, "officerset");
}

void TxpPenatlyEditForm::officerremoveeditButtonClick()
{
    pickOfficer(officerremoveedit, "officerremove");
}

void TxpPenatlyEditForm::officerseteditChange()
{
    MarkChanged();
}

void TxpPenatlyEditForm::officerremoveeditChange()
{
    // A name typed by hand stands for no stored person.
    if (m_loading)
        return;
    // The key must go from the box and from the column together. If 57 was picked and the name is
    // then edited, keeping 57 would tie the new text to the person picked before.
    officerremoveedit->setKeyValue(0);
    if (Table->Active() && !Table->ReadOnly) {
        if (!penaltyEditing(Table))
            Table->Edit();
        Table->FieldByName(u"officerremove")->SetAsInteger(0);
    }
    MarkChanged();
}

// Checks the date, the kind, the reason and the birth date in this order and stops at the first
// failure, so the user sees one warning at a time. The checks of the base class run only when
// these pass.
bool TxpPenatlyEditForm::ValidateData()
{
    const auto refuse = [](QWidget *Editor, const QString &Message) {
        Editor->setFocus();
        ShowWarning(Message);
        return false;
    };
    const TField *date = Table->FieldByName(u"DatePenatly");
    if (date->IsNull())
        return refuse(DatePenatlyEdit, QStringLiteral("Укажите дату."));
    if (ReasonVidEdit->currentText().isEmpty())
        return refuse(ReasonVidEdit, QStringLiteral("Укажите вид."));
    // The text is trimmed first, so a reason made only of spaces or line breaks counts as empty.
    if (ReasonEdit->toPlainText().trimmed().isEmpty())
        return refuse(ReasonEdit, QStringLiteral("Укажите причину."));
    // An invalid BirthDate means it is unknown, and the check is skipped. Only the day is compared
    // because NewData stores a time as well; an entry on the day of birth itself passes.
    if (BirthDate.isValid() && date->AsDateTime().date() < BirthDate)
        return refuse(DatePenatlyEdit, QStringLiteral("Указана дата меньшая, чем дата рождения."));
    return TxpEditForm::ValidateData();
}

// Completes the row and hands it to the base class, which must come last so that the names and
// stamps are already in the fields. A read-only table gets no changes, but the form is still
// marked as accepted.
void TxpPenatlyEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        if (!penaltyEditing(Table))
            Table->Edit();
        // Read after the possible Edit() and before the base class takes over, while the state
        // still shows whether the row is new. It decides which set of stamp columns is filled.
        const bool isNew = Table->State() == dsInsert;
        Table->FieldByName(u"officersettext")->SetAsString(officersetedit->Text());
        Table->FieldByName(u"officerremovetext")->SetAsString(officerremoveedit->Text());
        QString who;
        const qint32 user = xpApp().GetUserInfo()->Mid;
        dataModule().GetStringFromSQL(who, xp::format(QStringLiteral("select xp_f_get_mid_fio(%d,1)"), {user}));
        const QDateTime now = xp::now();
        // A new row fills the Create columns and a stored one the Change columns, so a later edit
        // leaves the author and time of creation untouched.
        Table->FieldByName(isNew ? u"WhoCreate" : u"WhoChange")->SetAsString(who);
        Table->FieldByName(isNew ? u"WhenCreate" : u"WhenChange")->SetAsDateTime(now);
        Table->FieldByName(isNew ? u"MidCreate" : u"MidChange")->SetAsInteger(user);
        Modified = true;
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
