/*
 * Edits one piece of equipment together with its documents on the server. Most fields are bound to
 * the row; quantity, cost, the responsible person and the ek001 class sit in plain editors that
 * LoadData fills and SaveData writes back. The room and staff lists are queried anew for each
 * record, from the owner form, the parameters and the user's rights. The income date, the outcome
 * date and the service life are kept in step by change handlers, with DateGuard against recursion.
 * File operations act at once, outside the save, and so need a record with a key.
 */
#include "xpEquipmentEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "SqlText.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "genmessagesunit.h"
#include "methodical_work/xpEk001FormUnit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpCathedraEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFacultyEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpFormFields.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStructDivisionsEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Units of three kinds share the div_id column, and a high bit tells them apart: this one marks a
// cathedra, the next a structural division, and a faculty has neither. Cathedra 5 is thus
// 536870917. divisionFilters repeats both numbers inside its SQL text, so they have to change
// together.
constexpr qint32 EquipmentCathedraBit = 536870912;
constexpr qint32 EquipmentDivisionBit = 268435456;

// The callable captures nothing, so it does not depend on the form that passes it to a transfer.
TOnProgress equipmentFileProgress()
{
    return [](QObject *Sender, const QString &Name, float Fraction, QObject *&Form) {
        TxpFindIndicatorForm::IndicatorProgress(Sender, Name, Fraction, Form);
    };
}

// The room's display name: its name when it begins with the number.
const char *const EquipmentRoomName =
    "case strpos(r.name, r.short_name) when 1 then R.Name else concat_ws(' ',r.short_name,r.name) end";

} // namespace

TxpEquipmentEditForm::TxpEquipmentEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined in this unit, where TRefBookLookup is a complete type, as deleting the owned lookups
// requires.
TxpEquipmentEditForm::~TxpEquipmentEditForm() = default;

const QStringList &TxpEquipmentEditForm::SamplesItems()
{
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program ends.
    static const QStringList items{
        QStringLiteral("нет"),
        QStringLiteral("современные (новейшие) образцы вооружения и военной техники"),
        QStringLiteral("перспективные образцы вооружения и военной (специальной) техники планируемые к принятию на "
                       "вооружение Кетлаки"),
        QStringLiteral("образцы вооружения и военной (специальной) техники, снятые с вооружения Кетлаки и используемые в "
                       "процессе обучения"),
        QStringLiteral("трофейные образцы вооружения и военной (специальной) техники, используемые в процессе обучения"),
        QStringLiteral("иные (иностранные, кустарные и др.) образцы вооружения и военной (специальной) техники, "
                       "используемые в процессе обучения")};
    return items;
}

QString TxpEquipmentEditForm::FilesFolder(qint32 Id)
{
    // There is no separator at the end, so callers add one before a file name. Record 42 gives
    // "equipment\42".
    return QStringLiteral("equipment\\") + QString::number(Id);
}

int TxpEquipmentEditForm::MatchRecordPath(const QString &Path)
{
    // The reverse of FilesFolder, except that the path must end in a separator: "equipment\42\"
    // matches with 42 as the captured id, and "equipment\42" does not match.
    return ExtractID(QStringLiteral("^equipment\\\\(\\d+)\\\\$"), Path);
}

// An administrator gets all rooms that Filter lets through, others only the rooms of units where
// vw_staff lists them. Filter is pasted in as it stands, so it has to be empty or begin with
// "and", and it may use the alias r.
QString TxpEquipmentEditForm::RoomListSQL(bool Admin, qint32 Mid, const QString &Filter)
{
    // With the number "12", a room named "12 Lab" and a room named "Lab" both show as "12 Lab".
    const QString head = QStringLiteral("SELECT r.rid, (") + QString::fromLatin1(EquipmentRoomName)
                         + QStringLiteral(")::varchar(400) AS name FROM rooms r ");
    // The constant condition gives the filter's leading "and" something to follow.
    if (Admin)
        return head + QStringLiteral("WHERE true ") + Filter + QStringLiteral(" ORDER BY name;");
    return head
           + xp::format(QStringLiteral("WHERE r.div_id IN (SELECT depid FROM vw_staff WHERE mid=%0:d) %1:s ORDER BY name;"),
                        {qint64(Mid), Filter});
}

// Lists people with a teachers row who are working. CurrentMid lets one person past the status
// test, so that a record still shows its responsible person after they have left; the teachers
// test and Filter apply to that person too.
QString TxpEquipmentEditForm::ResponsibleListSQL(qint32 CurrentMid, const QString &Filter)
{
    QString who = QStringLiteral("pf.workstatus = 'Работает'");
    // The brackets are needed because AND binds tighter than OR: without them the teachers test
    // would cover only the first half and Filter only the second.
    if (CurrentMid > 0)
        who = QStringLiteral("(") + who + QStringLiteral(" OR p.mid = ") + QString::number(CurrentMid) + QStringLiteral(")");
    return QStringLiteral("SELECT p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic, 0)::varchar(255) AS fio "
                          "FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid "
                          "WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) AND ")
           + who + u' ' + Filter + QStringLiteral(" ORDER BY 2");
}

// --- the layout

void TxpEquipmentEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEquipmentEditForm"));
    setWindowTitle(QStringLiteral("Материально-технические средства"));
    Table->SetTableName(QStringLiteral("equipment"));
    Table->KeyField = QStringLiteral("idequipment");
    // The lookups come before the editors, which take them by reference. FormCreate opens the
    // queries of the first two.
    m_groups = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT IdEquipGroup, GroupName::varchar(254) FROM equip_group ORDER BY GroupName"));
    m_types = std::make_unique<xp::TRefBookLookup>(this, QStringLiteral("SELECT id, name FROM equip_type ORDER BY name"));
    // The user's rights are not known yet, so this begins as the full list; fillRoomList puts in
    // the query that fits the record.
    m_rooms = std::make_unique<xp::TRefBookLookup>(this, RoomListSQL(true, 0, QString()));

    auto *root = new QHBoxLayout(ClientPanel);
    auto *left = new QWidget(ClientPanel);
    auto *right = new QWidget(ClientPanel);
    root->addWidget(left, 3);
    root->addWidget(right, 2);

    xp::TRefBookEditors e(this, left);
    edtInventNumber = e.Text(QStringLiteral("edtInventNumber"), QStringLiteral("Инвентарный номер"),
                             QStringLiteral("InventNumber"), 50);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("EquipName"), 300);
    cbStatus = e.Combo(QStringLiteral("cbStatus"), QStringLiteral("Состояние"), QStringLiteral("Status"),
                       {QString(), QStringLiteral("Рабочее"), QStringLiteral("На оформлении"),
                        QStringLiteral("Тех. обслуживание"), QStringLiteral("Списано")},
                       0);
    // A drop-down list takes no typed text, so the user can pick only the listed states.
    cbStatus->setStyle(TComboBoxStyle::csDropDownList);
    cbEdIzm = e.Combo(QStringLiteral("cbEdIzm"), QStringLiteral("Ед. измерения"), QStringLiteral("EdIzm"), {}, 50);
    lcbGroup = e.Lookup(QStringLiteral("lcbGroup"), QStringLiteral("Группа оборудования"), QStringLiteral("IdEquipGroup"),
                        *m_groups, QStringLiteral("IdEquipGroup"), QStringLiteral("GroupName"));
    lcbType = e.Lookup(QStringLiteral("lcbType"), QStringLiteral("Тип"), QStringLiteral("id_type"), *m_types,
                       QStringLiteral("id"), QStringLiteral("name"));
    edtManufacturer = e.Text(QStringLiteral("edtManufacturer"), QStringLiteral("Изготовитель/издатель"),
                             QStringLiteral("Manufacturer"), 40);
    edtAutor = e.Text(QStringLiteral("edtAutor"), QStringLiteral("Автор/авторы"), QStringLiteral("Autor"), 40);
    edtSerialNumber = e.Text(QStringLiteral("edtSerialNumber"), QStringLiteral("Серийный номер"),
                             QStringLiteral("SerialNumber"), 100);
    lcbRoom = e.Lookup(QStringLiteral("lcbRoom"), QStringLiteral("Элементы УМБ\r\n(Аудиторный фонд)"), QStringLiteral("rid"),
                       *m_rooms, QStringLiteral("rid"), QStringLiteral("name"));
    // Not bound to the row: each item carries a person's mid as its data, and LoadData and
    // SaveData translate between the two.
    cbResponsible = e.PlainCombo(QStringLiteral("cbResponsible"), QStringLiteral("Ответственный"), {});
    e.NextColumn();
    edtIncomDate = e.Date(QStringLiteral("edtIncomDate"), QStringLiteral("Дата оприходования"), QStringLiteral("IncomDate"));
    edtIncomNum = e.Text(QStringLiteral("edtIncomNum"), QStringLiteral("Номер оприходования"), QStringLiteral("IncomNum"), 15);
    edtOutcomDate = e.Date(QStringLiteral("edtOutcomDate"), QStringLiteral("Дата выбытия"), QStringLiteral("OutcomDate"));
    edtOutcomNum = e.Text(QStringLiteral("edtOutcomNum"), QStringLiteral("Номер выбытия"), QStringLiteral("OutcomNum"), 15);
    edtLifeTime = e.Text(QStringLiteral("edtLifeTime"), QStringLiteral("Срок службы, дней"), QStringLiteral("lifetime"), 4);
    spQuantity = new QSpinBox(left);
    spQuantity->setObjectName(QStringLiteral("spQuantity"));
    // QSpinBox forces any value into this range, so SaveData never writes a quantity below 1.
    spQuantity->setRange(1, 999999);
    spQuantity->setValue(1);
    e.AddRow(QStringLiteral("Количество"), spQuantity);
    spCost = new QDoubleSpinBox(left);
    spCost->setObjectName(QStringLiteral("spCost"));
    spCost->setDecimals(2);
    spCost->setRange(0, 9999999999.0);
    spCost->setValue(1);
    e.AddRow(QStringLiteral("Стоимость"), spCost);
    chbOperable = e.Check(QStringLiteral("chbOperable"), QStringLiteral("Исправно"), QStringLiteral("operable"));
    chbOperable->SetValueChecked(QStringLiteral("True"));
    chbOperable->SetValueUnchecked(QStringLiteral("False"));
    edtBroken = e.Text(QStringLiteral("edtBroken"), QStringLiteral("Износ (выработка), %"), QStringLiteral("broken"), 3);
    chbCanceled = e.Check(QStringLiteral("chbCanceled"), QStringLiteral("Подлежит списанию"), QStringLiteral("canceled"));
    chbForStudy = e.Check(QStringLiteral("chbForStudy"), QStringLiteral("Используется в процессе обучения"),
                          QStringLiteral("for_study"));
    // These two columns use 1 and 0, while operable above uses True and False; NewData sets its
    // defaults in the same forms.
    for (TcxDBCheckBox *c : {chbCanceled, chbForStudy}) {
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
    }
    cbSamples = e.Combo(QStringLiteral("cbSamples"), QStringLiteral("Образцы"), QStringLiteral("samples"), SamplesItems(), 0);
    cbSamples->setStyle(TComboBoxStyle::csDropDownList);

    auto *ekBox = new QWidget(left);
    auto *ekRow = new QHBoxLayout(ekBox);
    ekRow->setContentsMargins(0, 0, 0, 0);
    cbEk001 = new TcxComboBox(ekBox);
    cbEk001->setObjectName(QStringLiteral("cbEk001"));
    cbEk001->setStyle(TComboBoxStyle::csDropDownList);
    cbEk001->loaded();
    sbEk001Select = new QToolButton(ekBox);
    sbEk001Select->setObjectName(QStringLiteral("sbEk001Select"));
    sbEk001Select->setText(QStringLiteral("..."));
    sbEK001Clear = new QToolButton(ekBox);
    sbEK001Clear->setObjectName(QStringLiteral("sbEK001Clear"));
    sbEK001Clear->setText(QStringLiteral("X"));
    ekRow->addWidget(cbEk001, 1);
    ekRow->addWidget(sbEk001Select);
    ekRow->addWidget(sbEK001Clear);
    e.AddRow(QStringLiteral("ЕК-001"), ekBox, cbEk001);
    edtDescription = e.Text(QStringLiteral("edtDescription"), QStringLiteral("Примечание"), QStringLiteral("Description"), 100);

    // The fields stand in two columns: a box as wide as its longest item
    // (the samples' are whole sentences) would widen the form past the screen.
    for (QComboBox *box : left->findChildren<QComboBox *>())
        xp::fitComboBox(box);

    // "Файлы"
    auto *files = new QVBoxLayout(right);
    files->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Файлы"), right);
    lbFiles = new QListWidget(right);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    caption->setBuddy(lbFiles);
    files->addWidget(caption);
    files->addWidget(lbFiles, 1);
    auto *buttons = new QWidget(right);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // One loop creates all four buttons through the addresses of their members. captions is read
    // by position, so both arrays must keep the same order.
    const std::pair<TAdvGlowButton **, const char *> fb[] = {
        {&btnAddFile, "btnAddFile"}, {&btnDeleteFile, "btnDeleteFile"}, {&btnGetFile, "btnGetFile"}, {&btnViewFile, "btnViewFile"}};
    const char *captions[] = {"Добавить", "Удалить", "Получить", "Просмотр"};
    int i = 0;
    for (const auto &[button, name] : fb) {
        *button = new TAdvGlowButton(buttons);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setText(QString::fromUtf8(captions[i++]));
        (*button)->setAutoDefault(false);
        row->addWidget(*button);
    }
    files->addWidget(buttons);

    connect(btnAddFile, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAddFileClick"), [this] { btnAddFileClick(); }); });
    connect(btnDeleteFile, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteFileClick"), [this] { btnDeleteFileClick(); }); });
    connect(btnGetFile, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnGetFileClick"), [this] { btnGetFileClick(); }); });
    connect(btnViewFile, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnViewFileClick"), [this] { btnViewFileClick(); }); });
    connect(sbEk001Select, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbEk001SelectClick"), [this] { sbEk001SelectClick(); }); });
    connect(sbEK001Clear, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbEK001ClearClick"), [this] { sbEK001ClearClick(); }); });
    // valueChanged fires for values set by code as well as by the user, unlike the activated
    // signals below.
    connect(spQuantity, &QSpinBox::valueChanged, this, [this] {
        Guard(QStringLiteral("spQuantityChange"), [this] { spQuantityChange(); });
        MarkModified();
    });
    connect(spCost, &QDoubleSpinBox::valueChanged, this, [this] {
        Guard(QStringLiteral("spQuantityChange"), [this] { spQuantityChange(); });
        MarkModified();
    });
    // textChanged also fires when a bound editor shows a new field value, so each of the three
    // date handlers first asks dateHandlersActive whether the change counts.
    connect(edtIncomDate, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtIncomDateChange"), [this] { edtIncomDateChange(); }); });
    connect(edtOutcomDate, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtOutcomDateChange"), [this] { edtOutcomDateChange(); }); });
    connect(edtLifeTime, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtLifeTimeChange"), [this] { edtLifeTimeChange(); }); });
    connect(cbResponsible, &QComboBox::activated, this, [this] { MarkModified(); });
    connect(cbEk001, &QComboBox::activated, this, [this] { MarkModified(); });
    // The wear takes digits only; control characters pass.
    xp::setDigitsOnly(edtBroken);
}

// --- creation and display

void TxpEquipmentEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    m_groups->Open();
    m_types->Open();
    // The owner unit: a unit record form owns the form itself or through
    // the list frame on it.
    QObject *owner = Owner();
    if (auto *w = qobject_cast<QWidget *>(owner); w && !qobject_cast<TxpEditForm *>(owner))
        owner = w->window();
    // OwnerUnit takes the form of a div_id, with the bit for the kind of unit. A negative value
    // means that there is no owner unit and no limit by it.
    if (auto *f = qobject_cast<TxpCathedraEditForm *>(owner))
        OwnerUnit = f->ID.toInt() | EquipmentCathedraBit;
    else if (auto *f = qobject_cast<TxpFacultyEditForm *>(owner))
        OwnerUnit = f->ID.toInt();
    else if (auto *f = qobject_cast<TxpStructDivisionsEditForm *>(owner))
        OwnerUnit = f->ID.toInt() | EquipmentDivisionBit;
    if (OwnerUnit >= 0) {
        m_rooms->Query()->Close();
        m_rooms->Query()->SetSQL(RoomListSQL(true, 0, QStringLiteral(" and div_id = ") + QString::number(OwnerUnit)));
        m_rooms->Open();
    }
    // Only the value "Полный", in any letter case, gives the full room list; otherwise RoomListSQL
    // limits it to the user's own units.
    RoomAdmin = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Аудиторный фонд. Администратор"))
                    .compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    cbEk001->clear();
    // The empty item carries 0, which SaveData stores as null.
    cbEk001->addItem(QString(), 0);
    // The ekid goes into the item data, where findData looks it up when a record is loaded or a
    // class is picked in the dialog.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT ekid, CONCAT(ek_class, ' ', ek_title) FROM ek_001 WHERE ek_class IS NOT NULL ORDER BY ek_class; "));
    for (q->First(); !q->Eof(); q->Next())
        cbEk001->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
}

void TxpEquipmentEditForm::FormShow()
{
    TxpEditForm::FormShow();
    DateGuard = false;
    cbEdIzm->Items().Clear();
    // The choices are the distinct values already stored in this column of the table, so the list
    // follows the data.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT ") + cbEdIzm->DataField() + QStringLiteral(" FROM ") + Table->TableName()
        + QStringLiteral(" ORDER BY 1;"));
    for (q->First(); !q->Eof(); q->Next())
        cbEdIzm->Items().Add(q->Fields()[0]->AsString());
    m_groups->Open();
    m_types->Open();
    // Set at the very end: until then dateHandlersActive is false, and text changes made while the
    // form is first filled cannot recalculate the dates.
    FormShown = true;
}

void TxpEquipmentEditForm::NewData()
{
    TxpEditForm::NewData();
    // Files lie in a folder named after the key, which a new record does not have yet.
    for (TAdvGlowButton *b : {btnAddFile, btnDeleteFile, btnGetFile, btnViewFile})
        b->setEnabled(false);
    lbFiles->clear();
    // The defaults go into the row, and the two spin boxes are set apart from it because they are
    // not bound.
    xp::setRowField(this, "operable", true);
    xp::setRowField(this, "for_study", 1);
    xp::setRowField(this, "quantity", 1);
    xp::setRowField(this, "cost", 1);
    spQuantity->setValue(1);
    spCost->setValue(1);
    cbEk001->setCurrentIndex(-1);
    // Runs after the base has made the new row, since fillRoomList may write a room into it.
    fillRoomList();
    fillResponsibleList();
}

void TxpEquipmentEditForm::LoadData()
{
    // Needs only ID and not the loaded row, so it can run before the base loads.
    fillFileList();
    TxpEditForm::LoadData();
    TField *ek = xp::rowField(this, QStringLiteral("ek001"));
    const int ekid = ek && !ek->IsNull() ? ek->AsInteger() : 0;
    // findData gives -1 for a class that is not in the list, which leaves the box empty.
    cbEk001->setCurrentIndex(ekid > 0 ? cbEk001->findData(ekid) : -1);
    TField *quantity = xp::rowField(this, QStringLiteral("quantity"));
    TField *cost = xp::rowField(this, QStringLiteral("cost"));
    {
        // Without the blockers, showing a record would mark it modified through valueChanged. They
        // last only to the end of this block.
        const QSignalBlocker a(spQuantity);
        const QSignalBlocker b(spCost);
        // The defaults for null differ: the quantity shows as 1, the cost as 0.
        spQuantity->setValue(quantity && !quantity->IsNull() ? quantity->AsInteger() : 1);
        spCost->setValue(cost && !cost->IsNull() ? cost->AsFloat() : 0);
    }
    fillRoomList();
    fillResponsibleList();
    TField *mid = xp::rowField(this, QStringLiteral("mid"));
    const int m = mid && !mid->IsNull() ? mid->AsInteger() : 0;
    // Must follow fillResponsibleList, which rebuilds the items and leaves nothing selected.
    cbResponsible->setCurrentIndex(m > 0 ? cbResponsible->findData(m) : -1);
}

void TxpEquipmentEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // All four file buttons need a saved record; a read-only form may still download and view.
    const bool saved = !IsNewRecord() && xp::recordKey(this) > 0;
    btnAddFile->setEnabled(!ReadOnly && saved);
    btnDeleteFile->setEnabled(!ReadOnly && saved);
    btnGetFile->setEnabled(saved);
    btnViewFile->setEnabled(saved);
}

// Builds extra conditions for the room and staff queries when ParamText is "division". Both texts
// are cleared first, so other parameters, an id of 0 or an unknown table leave them empty and the
// lists unnarrowed. The aliases r and p have to match those in RoomListSQL and ResponsibleListSQL.
void TxpEquipmentEditForm::divisionFilters(QString &Rooms, QString &Staff) const
{
    Rooms.clear();
    Staff.clear();
    if (ParamText.compare(QStringLiteral("division"), Qt::CaseInsensitive) != 0)
        return;
    const qint32 id = getParam(QStringLiteral("division_RecordID"));
    const TxpMemParamManager *params = GetParamManager();
    const QString table = params ? params->GetParam(QStringLiteral("division_TableName")).toString() : QString();
    if (id <= 0)
        return;
    const qint64 k = id;
    if (table.compare(QStringLiteral("faculty"), Qt::CaseInsensitive) == 0) {
        Rooms = xp::format(QStringLiteral(" and (r.div_id=%d) "), {k});
        Staff = xp::format(QStringLiteral(" and p.mid in (select mid from faculty_personnel where facultyid=%d) "), {k});
    } else if (table.compare(QStringLiteral("cathedras"), Qt::CaseInsensitive) == 0) {
        // In PostgreSQL the bitwise | binds tighter than =, so for cathedra 5 this compares div_id
        // with 536870917. The personnel table is searched by the bare id, 5.
        Rooms = xp::format(QStringLiteral(" and (r.div_id=%d | 536870912) "), {k});
        Staff = xp::format(QStringLiteral(" and p.mid in (select mid from cathedra_personnel where cid=%d) "), {k});
    } else if (table.compare(QStringLiteral("struct_divisions"), Qt::CaseInsensitive) == 0) {
        Rooms = xp::format(QStringLiteral(" and (r.div_id=%d | 268435456) "), {k});
        Staff = xp::format(QStringLiteral(" and p.mid in (select mid from division_personnel where sdid=%d) "), {k});
    }
}

void TxpEquipmentEditForm::fillRoomList()
{
    QString filter;
    QString staff;
    divisionFilters(filter, staff);
    // The caller may fix the room: a rid of 12 is written to the row and the box is locked, while
    // 0 clears the field and leaves the choice to the user.
    if (ParamText.compare(QStringLiteral("curriculum_course"), Qt::CaseInsensitive) == 0) {
        const qint32 rid = getParam(QStringLiteral("rid"));
        xp::setRowField(this, "rid", rid > 0 ? QVariant(rid) : QVariant());
        lcbRoom->setEnabled(rid == 0);
    }
    // Added to the division filter, not put in its place, so a room has to meet both.
    if (OwnerUnit >= 0)
        filter += QStringLiteral(" and div_id = ") + QString::number(OwnerUnit);
    // Used only when RoomAdmin is false; without user information it is 0.
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    m_rooms->Query()->Close();
    m_rooms->Query()->SetSQL(RoomListSQL(RoomAdmin, mid, filter));
    m_rooms->Open();
}

void TxpEquipmentEditForm::fillResponsibleList()
{
    QString rooms;
    QString staff;
    divisionFilters(rooms, staff);
    TField *mid = xp::rowField(this, QStringLiteral("mid"));
    // Only a saved record can name a person to keep in the list regardless of work status.
    const qint32 current = xp::recordKey(this) > 0 && mid && !mid->IsNull() ? mid->AsInteger() : 0;
    cbResponsible->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(ResponsibleListSQL(current, staff));
    for (q->First(); !q->Eof(); q->Next())
        cbResponsible->addItem(q->FieldByName(u"fio")->AsString(), q->FieldByName(u"mid")->AsInteger());
    // QComboBox selects the first item added to an empty box by itself. Without this reset a
    // record with nobody responsible would show that person, and SaveData would store them.
    cbResponsible->setCurrentIndex(-1);
}

void TxpEquipmentEditForm::fillFileList()
{
    lbFiles->clear();
    const qint32 id = ID.toInt();
    // A record without a key shows an empty list, and the server is not asked.
    if (id <= 0)
        return;
    TStringList names;
    dataModule().qdmConnection()->GetDirectoryListing(FilesFolder(id), names);
    for (int i = 0; i < names.Count(); ++i)
        lbFiles->addItem(names.Strings(i));
}

// --- checks and saving

bool TxpEquipmentEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The checks read the row, not the editors, so they see what is about to be saved.
    TField *name = xp::rowField(this, QStringLiteral("EquipName"));
    if (!name || name->AsString().trimmed().isEmpty())
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    TField *room = xp::rowField(this, QStringLiteral("rid"));
    if (!room || room->IsNull() || room->AsInteger() <= 0)
        return xp::refuseCheck(lcbRoom, QStringLiteral("Укажите элемент УМБ."));
    TField *number = xp::rowField(this, QStringLiteral("InventNumber"));
    // Trimmed, so that "A-1 " is looked up as "A-1".
    const QString text = number ? number->AsString().trimmed() : QString();
    QString found;
    // The placeholders name their arguments: %1:s is the number as an SQL literal and %0:d the
    // record's key. Leaving out the record itself lets an unchanged one pass.
    dataModule().GetStringFromSQL(
        found, xp::format(QStringLiteral("SELECT equipname FROM equipment WHERE inventnumber = %1:s AND idequipment <> %0:d"),
                          {qint64(xp::recordKey(this)), SqlStringLiteral(text)}));
    if (!found.isEmpty())
        return xp::refuseCheck(edtInventNumber,
                               QStringLiteral("В базе данных уже есть материально-техническое средство с указанным "
                                              "инвентарным номером"),
                               xp::TRefBookBox::Information);
    return true;
}

void TxpEquipmentEditForm::SaveData()
{
    MarkModified();
    qint32 room = 0;
    if (xp::rowEditing(this)) {
        const int m = cbResponsible->currentIndex() >= 0 ? cbResponsible->currentData().toInt() : 0;
        // No choice is stored as 0 here but as null for ek001 below; LoadData shows nobody for a
        // mid of 0 or null.
        xp::setRowField(this, "mid", m);
        const int ek = cbEk001->currentIndex() >= 0 ? cbEk001->currentData().toInt() : 0;
        xp::setRowField(this, "ek001", ek > 0 ? QVariant(ek) : QVariant());
        xp::setRowField(this, "quantity", spQuantity->value());
        xp::setRowField(this, "cost", spCost->value());
    }
    if (TField *r = xp::rowField(this, QStringLiteral("rid")); r && !r->IsNull())
        room = r->AsInteger();
    Accepted = true;
    TxpEditForm::SaveData();
    // Read after the base has saved, because a new record may have no key before that.
    const qint32 item = xp::recordKey(this);
    if (room > 0 && item > 0) {
        // Keeps rooms_equipment in line with the row. For item 7 in room 12, the UPDATE sets rid
        // to 12 on its link rows, and the INSERT adds the pair (12, 7) only if the item has none.
        const QString r = QString::number(room);
        const QString i = QString::number(item);
        // The item's link rows move first and a link is added only when it
        // has none: inserting first would leave the moved item twice.
        TxpTransaction::RunBatch(dataModule(),
                                 {QStringLiteral("UPDATE rooms_equipment SET rid = ") + r + QStringLiteral(" WHERE idequipment = ")
                                      + i,
                                  QStringLiteral("INSERT INTO rooms_equipment (rid, idequipment) SELECT ") + r + QStringLiteral(", ")
                                      + i + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM rooms_equipment WHERE idequipment = ")
                                      + i + QStringLiteral(")")});
    }
}

// --- the dates

bool TxpEquipmentEditForm::dateHandlersActive() const
{
    // The form must have been shown and be writable, its row must be in editing, and no other date
    // handler may be at work. Without the last condition, writing OutcomDate would change its
    // editor, whose handler would write the service life, and so on round the circle.
    return FormShown && !ReadOnly && xp::rowEditing(this) && !DateGuard;
}

namespace {

QDate equipmentFieldDate(const TxpEditForm *Form, const char *Name)
{
    TField *f = xp::rowField(Form, QString::fromLatin1(Name));
    // A missing or null field gives an invalid date, which equipmentDateIsSet rejects.
    return f && !f->IsNull() ? f->AsDateTime().date() : QDate();
}

bool equipmentDateIsSet(const QDate &Date)
{
    // The first day of 1970 and anything before it count as no date.
    return Date.isValid() && Date > QDate(1970, 1, 1);
}

} // namespace

// Derives the outcome date from the income date and the typed service life: 1 March and 30 days
// give 31 March. Without an income date nothing is changed.
void TxpEquipmentEditForm::edtLifeTimeChange()
{
    if (!dateHandlersActive())
        return;
    const QDate income = equipmentFieldDate(this, "IncomDate");
    if (!equipmentDateIsSet(income))
        return;
    DateGuard = true;
    // Lowers the guard on every way out, the early return below included; left up, it would switch
    // off all three handlers.
    const auto release = qScopeGuard([this] { DateGuard = false; });
    const QString text = edtLifeTime->text().trimmed();
    if (text.isEmpty()) {
        xp::setRowField(this, "OutcomDate", QVariant());
        return;
    }
    bool ok = false;
    const int days = text.toInt(&ok);
    // Text that is not a number counts as 0 days, which puts the outcome on the income date.
    xp::setRowField(this, "OutcomDate", QDateTime(income.addDays(ok ? days : 0), QTime(0, 0)));
}

// Moves the outcome date when the income date changes and keeps the service life. A row without a
// positive service life is left alone.
void TxpEquipmentEditForm::edtIncomDateChange()
{
    if (!dateHandlersActive())
        return;
    TField *life = xp::rowField(this, QStringLiteral("lifetime"));
    const int days = life && !life->IsNull() ? life->AsInteger() : 0;
    if (days <= 0)
        return;
    DateGuard = true;
    const auto release = qScopeGuard([this] { DateGuard = false; });
    // Taken from the editor, since the row's field may still hold the earlier date while the text
    // is changing.
    const QDate shown = edtIncomDate->Date();
    // If either editor has been emptied there is nothing to count from, so the outcome date is
    // cleared.
    if (!edtLifeTime->text().trimmed().isEmpty() && shown.isValid())
        xp::setRowField(this, "OutcomDate", QDateTime(shown.addDays(days), QTime(0, 0)));
    else
        xp::setRowField(this, "OutcomDate", QVariant());
}

// Works the other way round and derives the service life: from 1 March to 31 March gives 30. Both
// dates have to be present.
void TxpEquipmentEditForm::edtOutcomDateChange()
{
    if (!dateHandlersActive())
        return;
    const QDate income = equipmentFieldDate(this, "IncomDate");
    const QDate shown = edtOutcomDate->Date();
    if (!equipmentDateIsSet(income) || !shown.isValid())
        return;
    DateGuard = true;
    const auto release = qScopeGuard([this] { DateGuard = false; });
    // daysTo is signed, so an outcome before the income gives a negative number, which
    // edtIncomDateChange then ignores.
    xp::setRowField(this, "lifetime", qint32(income.daysTo(shown)));
}

// --- small handlers

void TxpEquipmentEditForm::spQuantityChange()
{
    if (spQuantity->value() < 0)
        spQuantity->setValue(0);
}

void TxpEquipmentEditForm::sbEK001ClearClick()
{
    cbEk001->setCurrentIndex(-1);
    // Changing the index from code does not fire activated, so the form has to be marked here;
    // SaveData then stores null for the empty choice.
    MarkModified();
}

void TxpEquipmentEditForm::sbEk001SelectClick()
{
    // 0 is passed when nothing is selected. If Execute returns false, the combo and the modified
    // mark stay as they were.
    const int current = cbEk001->currentIndex() >= 0 ? cbEk001->currentData().toInt() : 0;
    qint32 chosen = 0;
    if (!TxpEk001Form::Execute(this, current, chosen))
        return;
    cbEk001->setCurrentIndex(cbEk001->findData(chosen));
    MarkModified();
}

// --- the documents

void TxpEquipmentEditForm::btnAddFileClick()
{
    const qint32 id = xp::recordKey(this);
    if (id <= 0)
        return;
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    const QString local = xp::runFileDialog(dialog);
    // Ends here both when the dialog gives no file and when the size check refuses the one chosen.
    if (local.isEmpty() || !CheckUploadFileSize(local))
        return;
    // Names are stored in lower case, so "Act.PDF" and "act.pdf" are the same file on the server.
    const QString name = QFileInfo(local).fileName().toLower();
    const QList<QListWidgetItem *> present = lbFiles->findItems(name, Qt::MatchExactly);
    if (!present.isEmpty() && !ConfirmYesNo(QStringLiteral("Данный файл существует на сервере. Перезаписать?")))
        return;
    // The upload takes effect at once, so closing the form without saving does not undo it.
    dataModule().qdmConnection()->UploadFile(local, FilesFolder(id) + u'\\' + name, false, equipmentFileProgress());
    // An overwritten file is in the list already and would otherwise appear twice.
    if (present.isEmpty()) {
        lbFiles->addItem(name);
        lbFiles->setCurrentRow(lbFiles->count() - 1);
    }
}

void TxpEquipmentEditForm::btnDeleteFileClick()
{
    QListWidgetItem *item = lbFiles->currentItem();
    if (!item || !ConfirmYesNo(QStringLiteral("Удалить с сервера указанный файл?")))
        return;
    // The item is deleted only after this call, which still needs its text; an exception here
    // would leave it in the list.
    dataModule().qdmConnection()->RemoveFile(FilesFolder(xp::recordKey(this)) + u'\\' + item->text());
    // Deleting a QListWidgetItem also takes it out of its list, so the count below no longer
    // includes it.
    delete item;
    if (lbFiles->count() > 0)
        lbFiles->setCurrentRow(0);
}

void TxpEquipmentEditForm::btnGetFileClick()
{
    QListWidgetItem *item = lbFiles->currentItem();
    if (!item)
        return;
    QFileDialog dialog(this, QStringLiteral("Сохранение файла"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own question is switched off because the code asks it below; the user would
    // otherwise be asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(item->text());
    const QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) && !ConfirmYesNo(QStringLiteral("Файл существует. Перезаписать?")))
        return;
    dataModule().DownloadFile(FilesFolder(xp::recordKey(this)) + u'\\' + item->text(), target, equipmentFileProgress());
}

void TxpEquipmentEditForm::btnViewFileClick()
{
    QListWidgetItem *item = lbFiles->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // Checked before the download, so a file that no application can open is not fetched. suffix()
    // gives the part after the last dot: "pdf" for "plan.v2.pdf".
    if (!xp::hasAssociation(QFileInfo(name).suffix())) {
        ShowWarning(QStringLiteral("Файлу \"") + name
                    + QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
        return;
    }
    // The store's name may carry separators or ".."; only its base name is
    // written, in a folder of this view's own.
    const QString local = NewViewFilePath(xp::safeLocalFileName(name));
    // The server is asked for the name as listed, and only the local copy uses the changed one. An
    // empty path or a failed download opens nothing.
    if (!local.isEmpty() && dataModule().DownloadFile(FilesFolder(xp::recordKey(this)) + u'\\' + name, local, equipmentFileProgress()))
        xp::openDocument(local);
}
