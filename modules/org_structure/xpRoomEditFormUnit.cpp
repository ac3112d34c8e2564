/*
 * Edits one room of the "rooms" table, with further pages for its equipment, photos and panoramas.
 * Some editors are bound to fields; others are plain and are filled in LoadData or NewData and
 * written back in SaveData. FormCreate settles the user's rights and opens the lookup lists, which
 * buildUi must have created before. The chosen unit, room type and responsible person drive each
 * other's lists through change handlers. Equipment changes go straight to the database, apart from
 * the room's own save, and need a room that already has a key. The course and teacher bindings
 * open in a separate modal form after pending changes are saved.
 */
#include "xpRoomEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "TrainingFacilityForms.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "timetable_editor/xpSchedulingOptionsFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// The low 28 bits (2^28 - 1). They hold the unit's key in its own table, below the bits that tell
// its class.
constexpr qint32 RoomUnitKeyMask = 268435455;
constexpr int RoomSeatsMaximum = 100000;
// numeric(7,2) of area and volume_m3.
constexpr double RoomMaxMeasure = 99999.99;

// Caption and patterns are divided by a bar; LoadData converts the text to name filters before the
// Qt dialog gets it.
const char *const RoomPictureFilter = "Графические файлы (*.png;*.jpeg;*.jpg;*.gif;)|*.png;*.jpeg;*.jpg;*.gif";

// Shared by the pickers for adding and replacing, so both show the same columns.
QString roomEquipmentFields()
{
    return QStringLiteral("equipname AS \"Название\", inventnumber AS \"Инв. номер\", status AS \"Состояние\"");
}

// Limits a picker to items that are in no room. It relies on rooms_equipment.idequipment holding
// no NULL: in SQL a single NULL in the subselect makes NOT IN true for no row at all.
QString roomFreeEquipmentCondition()
{
    return QStringLiteral("idequipment not in (select idequipment from rooms_equipment)");
}

} // namespace

TxpRoomEditForm::TxpRoomEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpRoomEditForm::~TxpRoomEditForm() = default;

// --- the fixed lists

QString TxpRoomEditForm::UnitListSQL(bool Admin, qint32 Mid)
{
    // An administrator gets the full list of units, anyone else only those where vw_staff has a
    // row for the person.
    if (Admin)
        return QStringLiteral("SELECT id, concat_ws(' ',code,type_name,name)::varchar(254) as name FROM vw_divisions ORDER BY 2");
    return xp::format(QStringLiteral("SELECT id, concat_ws(' ',code,type_name,name)::varchar(254) as name FROM vw_divisions "
                                     "WHERE id IN (SELECT depid FROM vw_staff WHERE mid=%d) ORDER BY 2"),
                      {qint64(Mid)});
}

// The first SELECT adds an empty row with a NULL key, so that the responsible person can be
// cleared again. UNION also drops duplicates, so a person found twice among the teachers is listed
// once. The two parts must keep the same column count and types, and ORDER BY 2 sorts by the name.
QString TxpRoomEditForm::TeachersListSQL()
{
    return QStringLiteral("SELECT NULL::integer AS mid, ''::varchar(255) AS \"FIO\" UNION "
                          "SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(255) "
                          "FROM teachers t JOIN people p ON p.mid = t.mid JOIN xp_personal_file pf ON pf.mid = p.mid "
                          "WHERE pf.workstatus = 'Работает' AND trim(coalesce(p.lastname, '')) <> '' ORDER BY 2");
}

QString TxpRoomEditForm::StaffListSQL(qint32 UnitId)
{
    // The unit's class is in its top bits: 1 division, 2 cathedra, 0 faculty.
    QString table = QStringLiteral("faculty_personnel");
    // The faculty tables are the default and stay in force when neither class bit is set.
    QString owner = QStringLiteral("facultyid");
    // The bit tests choose the table and its owner column, the mask then strips them. For
    // 268435461 the division bit is set and the masked key is 5, giving "s.sdid = 5"; for
    // 536870919 it is "s.cid = 7".
    if (UnitId & 268435456) {
        table = QStringLiteral("division_personnel");
        owner = QStringLiteral("sdid");
    } else if (UnitId & 536870912) {
        table = QStringLiteral("cathedra_personnel");
        owner = QStringLiteral("cid");
    }
    return QStringLiteral("SELECT NULL::integer AS mid, ''::varchar(255) AS \"FIO\" UNION "
                          "SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(255) FROM ")
           + table
           + QStringLiteral(" s JOIN people p ON p.mid = s.mid JOIN xp_personal_file pf ON pf.mid = p.mid "
                            "WHERE pf.workstatus = 'Работает' AND s.")
           + owner + QStringLiteral(" = ") + QString::number(UnitId & RoomUnitKeyMask) + QStringLiteral(" ORDER BY 2");
}

int TxpRoomEditForm::MatchRecordPath(const QString &Path)
{
    const int photo = ExtractID(QStringLiteral("^rooms\\\\(\\d+)\\\\photo\\\\$"), Path);
    if (photo > 0)
        return photo;
    return ExtractID(QStringLiteral("^rooms\\\\(\\d+)\\\\panorama\\\\$"), Path);
}

bool TxpRoomEditForm::CheckPanoramaImage(QObject *, const QString &FilePath)
{
    if (!QFileInfo::exists(FilePath))
        return false;
    QImageReader reader(FilePath);
    // The size is asked of the reader without decoding the whole picture, so big files stay cheap
    // to check. A format that can't report its size this way gives an invalid size and is refused
    // below.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.height() <= 0)
        return false;
    // The picture must be at least as wide as high and at most three times as wide, both limits
    // included. 3000 by 1000 passes, 3001 by 1000 and 900 by 1000 don't.
    return size.width() >= size.height() && size.width() <= 3 * size.height();
}

bool TxpRoomEditForm::IsWholeNumberText(const QString &Text)
{
    // An optional minus and digits only: "-2" passes, while "", "+5", "1.5" and "3 " fail. Callers
    // trim the text first. Only the form is tested, not the size of the number.
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    return whole.match(Text).hasMatch();
}

// Turns a code of CapacityRangeEdit into the highest number of seats it allows. Code 0, the empty
// item, falls to -1, which ValidateData takes as no limit.
int TxpRoomEditForm::capacityLimit(int Range)
{
    switch (Range) {
    case 1: return 40;
    case 2: return 100;
    case 3: return RoomSeatsMaximum;
    default: return -1;
    }
}

// --- the layout

void TxpRoomEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpRoomEditForm"));
    setWindowTitle(QStringLiteral("Аудитория"));
    Table->SetTableName(QStringLiteral("rooms"));
    Table->KeyField = QStringLiteral("rid");
    // The three lookups are created before the editors, because e.Lookup and the hand-made box
    // below bind to their sources.
    m_roomTypes = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT rt.rtid, concat(rt.name, ' (', s.name, ')')::varchar(600) AS name FROM roomtypes rt "
                             "JOIN std_object_types s ON s.id = rt.standard_type ORDER BY rt.name"));
    m_responsible = std::make_unique<xp::TRefBookLookup>(this, TeachersListSQL());
    // Only a first text for the query: FormCreate replaces it by the list that suits the user
    // before it is opened.
    m_units = std::make_unique<xp::TRefBookLookup>(this, UnitListSQL(true, 0));

    TcxPageControl *pageControl = xp::addFormPageControl(this);
    PageControl = pageControl;
    // Pages and captions are two parallel lists walked by one counter, so an entry added to one
    // needs its partner at the same place in the other. Their order is the order of the tabs.
    const std::pair<QWidget **, const char *> pages[] = {
        {&tabMain, "tabMain"}, {&tabEquipment, "tabEquipment"}, {&tabPhotos, "tabPhotos"}, {&tabPanoramas, "tabPanoramas"}};
    const char *captions[] = {"Основная", "Оснащенность", "Фотографии", "Панорамы"};
    int i = 0;
    for (const auto &[page, name] : pages)
        *page = xp::addFormPage(pageControl, QString::fromLatin1(name), QString::fromUtf8(captions[i++]));

    xp::TRefBookEditors e(this, tabMain);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 255);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("short_name"), 100);
    // A plain editor isn't tied to a field. Its value is brought in by showPlainNumber and taken
    // back by storePlainNumber, as for traffic, lifetime and wear.
    edtFloor = e.PlainText(QStringLiteral("edtFloor"), QStringLiteral("Этаж"), 0);
    TFOEdit = e.ButtonEdit(QStringLiteral("TFOEdit"), QStringLiteral("Объект УМБ"));
    // The name can't be typed, only picked with the button, so the text and the key stay a pair.
    TFOEdit->InnerEdit()->setReadOnly(true);
    RoomType = e.Lookup(QStringLiteral("RoomType"), QStringLiteral("Тип (обязательный)"), QStringLiteral("type"), *m_roomTypes,
                        QStringLiteral("rtid"), QStringLiteral("name"));
    edtPurpose = e.PlainText(QStringLiteral("edtPurpose"), QStringLiteral("Назначение"), 0);
    // The purpose belongs to the room type and is only displayed; RoomTypeChange fills it and
    // nothing saves it.
    edtPurpose->setReadOnly(true);
    edtPurpose->setEnabled(false);
    StatusEdit = e.PlainCombo(QStringLiteral("StatusEdit"), QStringLiteral("Статус"), {});

    // Built by hand because the lookup box shares its row with the button that shows the full
    // teacher list.
    auto *responsibleBox = new QWidget(tabMain);
    auto *responsibleRow = new QHBoxLayout(responsibleBox);
    responsibleRow->setContentsMargins(0, 0, 0, 0);
    lcbResponsible = new TcxDBLookupComboBox(responsibleBox);
    lcbResponsible->setObjectName(QStringLiteral("lcbResponsible"));
    lcbResponsible->SetDataSource(DataSource);
    lcbResponsible->SetDataField(QStringLiteral("mid"));
    lcbResponsible->SetLookupSource(m_responsible->Source());
    lcbResponsible->setKeyField(QStringLiteral("mid"));
    lcbResponsible->setListField(QStringLiteral("FIO"));
    AdvGlowButton1 = new TAdvGlowButton(responsibleBox);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setText(QStringLiteral("Показать всех"));
    AdvGlowButton1->setAutoDefault(false);
    responsibleRow->addWidget(lcbResponsible, 1);
    responsibleRow->addWidget(AdvGlowButton1);
    e.AddRow(QStringLiteral("Закреплен за"), responsibleBox, lcbResponsible);

    edtArea = e.Number(QStringLiteral("edtArea"), QStringLiteral("Площадь, м2"), QStringLiteral("area"), 0, RoomMaxMeasure, 2);
    edtVolumeM3 = e.Number(QStringLiteral("edtVolumeM3"), QStringLiteral("Объем, м3"), QStringLiteral("volume_m3"), 0,
                           RoomMaxMeasure, 2);
    // The field "volume" holds the number of seats; the cubic metres are in "volume_m3".
    edtSeats = e.Number(QStringLiteral("edtSeats"), QStringLiteral("Посадочных мест"), QStringLiteral("volume"), 0,
                        RoomSeatsMaximum);
    edtGroups = e.Number(QStringLiteral("edtGroups"), QStringLiteral("Учебных коллективов"), QStringLiteral("volume_groups"),
                         0, std::numeric_limits<qint32>::max());
    CapacityRangeEdit = e.PlainCombo(QStringLiteral("CapacityRangeEdit"), QStringLiteral("Степень вместимости"), {});
    edtTraffic = e.PlainText(QStringLiteral("edtTraffic"), QStringLiteral("Пропускная способность"), 5);
    e.NextColumn();
    edtExtraInfo = e.Memo(QStringLiteral("edtExtraInfo"), QStringLiteral("Дополнительные сведения"), QStringLiteral("extra_info"), 0);
    edtConstructNo = e.Text(QStringLiteral("edtConstructNo"), QStringLiteral("Строительный номер"), QStringLiteral("construct_no"), 100);
    edtSection = e.Text(QStringLiteral("edtSection"), QStringLiteral("Секция"), QStringLiteral("section"), 100);
    cxDBLookupComboBox1 = e.Lookup(QStringLiteral("cxDBLookupComboBox1"), QStringLiteral("Подразделение"),
                                   QStringLiteral("div_id"), *m_units, QStringLiteral("id"), QStringLiteral("name"));
    edtConfirmDate = e.Date(QStringLiteral("edtConfirmDate"), QStringLiteral("Дата оприходования\r\n(ввода в эксплуатацию)"),
                            QStringLiteral("confirm_date"));
    edtConfirmNum = e.Text(QStringLiteral("edtConfirmNum"), QStringLiteral("Номер оприходования"), QStringLiteral("confirm_num"), 12);
    edtLifetime = e.PlainText(QStringLiteral("edtLifetime"), QStringLiteral("Срок службы"), 5);
    chbOperable = e.Check(QStringLiteral("chbOperable"), QStringLiteral("Исправно"), QStringLiteral("operable"));
    edtBroken = e.PlainText(QStringLiteral("edtBroken"), QStringLiteral("Износ, %"), 3);
    chbCanceled = e.Check(QStringLiteral("chbCanceled"), QStringLiteral("Подлежит списанию"), QStringLiteral("canceled"));
    // These two fields use 1 and 0 as their values, which is why NewData writes the number 1 into
    // "operable".
    for (TcxDBCheckBox *c : {chbOperable, chbCanceled}) {
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
    }

    // "Оснащенность"
    auto *equipmentLayout = new QVBoxLayout(tabEquipment);
    GridEquipment = new TcxTreeList(tabEquipment);
    GridEquipment->setObjectName(QStringLiteral("GridEquipment"));
    xp::addFacilityGridColumn(GridEquipment, "EquipmentIdColumn", QStringLiteral("ID"), "Integer", 60, false);
    xp::addFacilityGridColumn(GridEquipment, "EquipmentInventNumber", QStringLiteral("Инв. номер"), "String", 120, true);
    xp::addFacilityGridColumn(GridEquipment, "EquipmentName", QStringLiteral("Название"), "String", 300, true);
    xp::addFacilityGridColumn(GridEquipment, "EquipmentStatus", QStringLiteral("Состояние"), "String", 120, true);
    GridEquipment->setOptionsData({});
    // The handler must be set before loaded() is called on the next line, since it fetches the
    // column pointers that LoadRoomEquipment and the buttons use.
    GridEquipment->setOnLoaded([this](QObject *) { GridEquipmentLoaded(); });
    GridEquipment->loaded();
    equipmentLayout->addWidget(GridEquipment);
    auto *equipmentButtons = new QWidget(tabEquipment);
    auto *equipmentRow = new QHBoxLayout(equipmentButtons);
    equipmentRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<TAdvGlowButton **, const char *> eb[] = {
        {&btnAddEquipment, "btnAddEquipment"}, {&btnEditEquipment, "btnEditEquipment"}, {&btnDeleteEquipment, "btnDeleteEquipment"}};
    const char *ebCaptions[] = {"Добавить", "Изменить", "Удалить"};
    // The counter is shared with the page captions above and has to start again for the button
    // captions.
    i = 0;
    for (const auto &[button, name] : eb) {
        *button = new TAdvGlowButton(equipmentButtons);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setText(QString::fromUtf8(ebCaptions[i++]));
        (*button)->setAutoDefault(false);
        equipmentRow->addWidget(*button);
    }
    equipmentRow->addStretch(1);
    equipmentLayout->addWidget(equipmentButtons);

    // "Фотографии", "Панорамы"
    for (auto [page, frame, name] : {std::tuple{tabPhotos, &Photos, "Photos"}, std::tuple{tabPanoramas, &Panoramas, "Panoramas"}}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        *frame = new TxpFilesFrame(page);
        (*frame)->setObjectName(QString::fromLatin1(name));
        l->addWidget(*frame);
    }

    // The bottom buttons.
    SetCoursesButton = new TAdvGlowButton(BottomPanel);
    SetCoursesButton->setObjectName(QStringLiteral("SetCoursesButton"));
    SetCoursesButton->setText(QStringLiteral("Дисциплины"));
    SetTeachersButton = new TAdvGlowButton(BottomPanel);
    SetTeachersButton->setObjectName(QStringLiteral("SetTeachersButton"));
    SetTeachersButton->setText(QStringLiteral("Преподаватели"));
    // Both buttons go in at position 0, so the one inserted last stands first: courses, teachers,
    // then whatever the panel already held.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, SetTeachersButton);
        bottom->insertWidget(0, SetCoursesButton);
    }
    for (TAdvGlowButton *b : {SetCoursesButton, SetTeachersButton})
        b->setAutoDefault(false);

    // The handlers.
    TFOEdit->setOnButtonClick([this](QObject *) { TFOEditButtonClick(); });
    // A lookup box reports the user's change through Properties.OnChange.
    RoomType->Properties()->setOnChange([this](QObject *) { RoomTypeChange(); });
    cxDBLookupComboBox1->Properties()->setOnChange(
        [this](QObject *) { cxDBLookupComboBox1PropertiesChange(); });
    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); }); });
    // Leaving one of the four number editors drops text that isn't a whole number. "textEdited"
    // comes only from typing, not from setText, so filling the editors on load doesn't mark the
    // record as modified.
    for (TcxTextEdit *t : {edtFloor, edtTraffic, edtLifetime, edtBroken}) {
        connect(t, &QLineEdit::editingFinished, this,
                [this, t] { Guard(QStringLiteral("TextEditingDone"), [this, t] { TextEditingDone(t); }); });
        connect(t, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    }
    for (TcxComboBox *c : {StatusEdit, CapacityRangeEdit})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // Unlike textEdited, currentIndexChanged also fires when code fills the combo.
            // m_filling is what keeps those changes from looking like the user's.
            if (!m_filling)
                MarkModified();
        });
    connect(btnAddEquipment, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnAddEquipmentClick"), [this] { btnAddEquipmentClick(); }); });
    connect(btnEditEquipment, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnEditEquipmentClick"), [this] { btnEditEquipmentClick(); }); });
    connect(btnDeleteEquipment, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteEquipmentClick"), [this] { btnDeleteEquipmentClick(); }); });
    GridEquipment->setOnDblClick([this](QObject *) { GridEquipmentDblClick(); });
    connect(SetCoursesButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SetCoursesButtonClick"), [this] { SetCoursesButtonClick(); }); });
    connect(SetTeachersButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SetTeachersButtonClick"), [this] { SetTeachersButtonClick(); }); });
}

void TxpRoomEditForm::GridEquipmentLoaded()
{
    // The columns are found by object name, so these names must match the ones given in buildUi.
    EquipmentIdColumn = GridEquipment->ColumnByName(QStringLiteral("EquipmentIdColumn"));
    EquipmentInventNumber = GridEquipment->ColumnByName(QStringLiteral("EquipmentInventNumber"));
    EquipmentName = GridEquipment->ColumnByName(QStringLiteral("EquipmentName"));
    EquipmentStatus = GridEquipment->ColumnByName(QStringLiteral("EquipmentStatus"));
}

void TxpRoomEditForm::setPageVisible(QWidget *Page, bool Visible)
{
    PageControl->setTabVisible(PageControl->indexOf(Page), Visible);
}

qint32 TxpRoomEditForm::key() const
{
    return xp::recordKey(this);
}

// --- create and show

void TxpRoomEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    edtPurpose->clear();
    edtPurpose->setEnabled(false);
    // Only the full access level, compared without regard to case, makes the user a room
    // administrator; any other answer leaves the list of units limited.
    IsRoomAdmin = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Аудиторный фонд. Администратор"))
                      .compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    // Without user info the number is 0, and the list of units is then asked for person 0.
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    // Must come before the lookup is opened below, or the list would be loaded with the
    // administrator's text from buildUi.
    m_units->Query()->SetSQL(UnitListSQL(IsRoomAdmin, mid));
    if (xpDataModule()) {
        m_roomTypes->Open();
        m_units->Open();
        m_responsible->Open();
    }
}

void TxpRoomEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // Cleared after the base has shown the form, so that a freshly opened record starts as
    // unmodified.
    Modified = false;
    PageControl->setCurrentWidget(tabMain);
}

void TxpRoomEditForm::FillStatusAndCapacity()
{
    // Clearing, filling and selecting all change the index; the flag keeps these steps from
    // marking the record. It is cleared at the end, after the last selection.
    m_filling = true;
    StatusEdit->clear();
    StatusEdit->addItem(QStringLiteral("Недоступен"), 0);
    StatusEdit->addItem(QStringLiteral("Доступен"), 1);
    TField *status = xp::rowField(this, QStringLiteral("status"));
    // The stored code is looked up among the item data. A code that isn't there gives -1 and falls
    // back to item 0 on the next line, as an empty field does: status 1 selects "Доступен", status
    // 5 "Недоступен". The capacity range below works the same way.
    const int s = status && !status->IsNull() ? StatusEdit->findData(status->AsInteger()) : 0;
    StatusEdit->setCurrentIndex(s < 0 ? 0 : s);
    CapacityRangeEdit->clear();
    CapacityRangeEdit->addItem(QString(), 0);
    CapacityRangeEdit->addItem(QStringLiteral("До 40"), 1);
    CapacityRangeEdit->addItem(QStringLiteral("40-100"), 2);
    CapacityRangeEdit->addItem(QStringLiteral("свыше 100"), 3);
    TField *range = xp::rowField(this, QStringLiteral("capacity_range"));
    const int r = range && !range->IsNull() ? CapacityRangeEdit->findData(range->AsInteger()) : 0;
    CapacityRangeEdit->setCurrentIndex(r < 0 ? 0 : r);
    m_filling = false;
}

void TxpRoomEditForm::showPlainNumber(TcxTextEdit *Edit, const char *Field)
{
    // A missing field and a NULL both show as empty text, so no 0 appears that was never entered.
    TField *f = xp::rowField(this, QString::fromLatin1(Field));
    Edit->setText(f && !f->IsNull() ? f->AsString() : QString());
}

void TxpRoomEditForm::storePlainNumber(TcxTextEdit *Edit, const char *Field)
{
    const QString text = Edit->text().trimmed();
    // Empty text or text that isn't a whole number is passed on as an empty QVariant rather than
    // 0. " 07 " is trimmed and stored as 7.
    xp::setRowField(this, Field, IsWholeNumberText(text) ? QVariant(text.toLongLong()) : QVariant());
}

// --- new and load

void TxpRoomEditForm::NewData()
{
    // Course and teacher bindings, like the photo and panorama folders below, are tied to the
    // room's key, which a new record doesn't have yet. LoadData shows them again.
    for (TAdvGlowButton *b : {SetCoursesButton, SetTeachersButton}) {
        b->setEnabled(false);
        b->setVisible(false);
    }
    setPageVisible(tabPhotos, false);
    setPageVisible(tabPanoramas, false);
    TxpEditForm::NewData();
    // Runs after the base has made the new row, because the selection is read from the row's
    // fields.
    FillStatusAndCapacity();
    xp::setRowField(this, "operable", 1);
    // An empty status has just selected "Недоступен"; a new room starts as "Доступен" instead. The
    // flag is raised again, as FillStatusAndCapacity has cleared it, so this default doesn't count
    // as a change.
    m_filling = true;
    StatusEdit->setCurrentIndex(StatusEdit->findData(1));
    m_filling = false;
    for (TcxTextEdit *t : {edtFloor, edtTraffic, edtLifetime, edtBroken})
        t->clear();
    // The form may have shown another room before, so the unbound editors and the equipment grid
    // have to be emptied by hand.
    TFOEdit->setKeyValue(0);
    TFOEdit->setText(QString());
    GridEquipment->Clear();
    RefreshResponsibleList();
}

void TxpRoomEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // Read after the base has loaded the row, as it goes into the folder paths below.
    const qint32 id = key();
    for (TAdvGlowButton *b : {SetCoursesButton, SetTeachersButton})
        b->setVisible(true);
    setPageVisible(tabPhotos, true);
    setPageVisible(tabPanoramas, true);
    TxpDataModule &dm = dataModule();
    const QStringList filters = xp::filterToNameFilters(QString::fromUtf8(RoomPictureFilter));
    const std::pair<TxpFilesFrame *, const char *> frames[] = {{Photos, "rooms\\%d\\photo\\"}, {Panoramas, "rooms\\%d\\panorama\\"}};
    for (const auto &[frame, folder] : frames) {
        frame->SetOptions(4);
        frame->SetCompactLayout(true);
        frame->SetConnection(dm.qdmConnection());
        frame->AddFolder(xp::format(QString::fromLatin1(folder), {qint64(id)}), true, clWindow, 7);
        frame->LoadData();
        frame->OpenDialog->setNameFilters(filters);
        frame->SetEditable(true);
    }
    // Only the panorama frame checks the proportions of a picture; photos get just the name filter
    // of the dialog.
    Panoramas->OnCheckFile = &TxpRoomEditForm::CheckPanoramaImage;
    FillStatusAndCapacity();
    if (!IsNewRecord())
        LoadRoomEquipment();
    showPlainNumber(edtFloor, "floor");
    showPlainNumber(edtTraffic, "traffic");
    showPlainNumber(edtLifetime, "lifetime");
    showPlainNumber(edtBroken, "broken");
    TField *tfo = xp::rowField(this, QStringLiteral("tfoid"));
    // 0 stands for no object; the title is then left empty and no query is run.
    const qint32 object = tfo && !tfo->IsNull() ? tfo->AsInteger() : 0;
    // The short title is preferred, and the full one is used when the short one is empty or NULL.
    QString title;
    if (object > 0)
        dm.GetStringFromSQL(title, QStringLiteral("SELECT ifnull(nullif(short_title,''),full_title) FROM training_facilites_objects "
                                                  "WHERE tfoid = ") + QString::number(object));
    TFOEdit->setKeyValue(object);
    TFOEdit->setText(title);
    // Called directly to show the purpose of the stored type, since its handler otherwise runs on
    // a change by the user.
    RoomTypeChange();
    RefreshResponsibleList();
}

void TxpRoomEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // The equipment links and the bindings refer to the room by its key, so these parts stay off
    // until the row is stored. The two binding buttons depend on this alone and remain usable in a
    // read-only form.
    const bool saved = !IsNewRecord() && key() > 0;
    tabMain->setEnabled(!ReadOnly);
    tabEquipment->setEnabled(!ReadOnly && saved);
    for (TAdvGlowButton *b : {btnAddEquipment, btnEditEquipment, btnDeleteEquipment})
        b->setEnabled(!ReadOnly && saved);
    SetCoursesButton->setEnabled(saved);
    SetTeachersButton->setEnabled(saved);
    Photos->SetReadOnly(ReadOnly);
    Panoramas->SetReadOnly(ReadOnly);
    Photos->setEnabled(!ReadOnly);
    Panoramas->setEnabled(!ReadOnly);
}

// --- checks and saving

bool TxpRoomEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // The refused editors are on this page, so it is brought forward before any message points at
    // one of them.
    PageControl->setCurrentWidget(tabMain);
    // Name, number, seats and unit are checked in the row, not in the editors, so the editors'
    // contents must have reached the row by now. openBindings calls UpdateRecord for this reason.
    TField *name = xp::rowField(this, QStringLiteral("name"));
    if (!name || name->AsString().trimmed().isEmpty())
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    TField *number = xp::rowField(this, QStringLiteral("short_name"));
    if (!number || number->AsString().trimmed().isEmpty())
        return xp::refuseCheck(edtNumber, QStringLiteral("Укажите номер."));
    // The floor is read from its editor, because it gets into the row only in SaveData. Whole
    // numbers from -128 to 127 pass; text that isn't a number isn't refused here and is saved as
    // empty.
    const QString floorText = edtFloor->text().trimmed();
    if (IsWholeNumberText(floorText)) {
        const qint64 floor = floorText.toLongLong();
        if (floor >= 128)
            return xp::refuseCheck(edtFloor, QStringLiteral("Этаж ограничен числом 127."));
        if (floor < -128)
            return xp::refuseCheck(edtFloor, QStringLiteral("Этаж ограничен числом -128."));
    }
    // With "До 40" chosen 40 seats pass and 41 are refused. The empty item gives -1 and skips the
    // check, as does a room with no seats entered.
    const int limit = capacityLimit(CapacityRangeEdit->currentData().toInt());
    TField *seats = xp::rowField(this, QStringLiteral("volume"));
    if (limit > 0 && seats && !seats->IsNull() && seats->AsInteger() > limit)
        return xp::refuseCheck(edtSeats, QStringLiteral("Количество посадочных мест не может превышать степень вместимости"));
    TField *unit = xp::rowField(this, QStringLiteral("div_id"));
    // A unit needs a visible caption as well as a value: a stored key for which the box displays
    // nothing is refused too.
    if (!unit || unit->IsNull() || cxDBLookupComboBox1->DisplayText().isEmpty())
        return xp::refuseCheck(cxDBLookupComboBox1, QStringLiteral("Поле \"Подразделение\" должно быть заполнено. "),
                               xp::TRefBookBox::Information);
    return true;
}

void TxpRoomEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        // The unbound editors reach the row here and nowhere else, so this must come before the
        // base's SaveData. The object key isn't among them: TFOEditButtonClick has already written
        // it.
        xp::setRowField(this, "status", StatusEdit->currentIndex() >= 0 ? StatusEdit->currentData() : QVariant(0));
        xp::setRowField(this, "capacity_range",
                        CapacityRangeEdit->currentIndex() >= 0 ? CapacityRangeEdit->currentData() : QVariant(0));
        storePlainNumber(edtFloor, "floor");
        storePlainNumber(edtTraffic, "traffic");
        storePlainNumber(edtLifetime, "lifetime");
        storePlainNumber(edtBroken, "broken");
    }
    Accepted = true;
    TxpEditForm::SaveData();
}

// --- the editors

void TxpRoomEditForm::TextEditingDone(TcxTextEdit *Edit)
{
    // Runs when the editor is left: "2a" is wiped, "-1" stays, and the limits are left to
    // ValidateData.
    if (!IsWholeNumberText(Edit->text().trimmed()))
        Edit->clear();
}

void TxpRoomEditForm::TFOEditButtonClick()
{
    // The key stays unqualified: the picker finds its key column by name.
    const qint32 chosen = SelectFromTable(
        QStringLiteral("training_facilites_objects o LEFT JOIN training_facilites_object_types t ON t.tfotid = o.typeid "
                       "LEFT JOIN training_facilites_object_bases b ON b.tfobid = o.baseid"),
        QStringLiteral("tfoid"),
        QStringLiteral("o.short_title AS \"Кор. название\", o.full_title AS \"Название\", t.title AS \"Тип\", b.title AS \"База\""),
        QString(), QString(), false, QVariant(), QStringLiteral("o.short_title"), QStringLiteral("Объекты УМБ"));
    // No positive key means nothing was picked, and the room keeps its present object.
    if (chosen <= 0)
        return;
    QString title;
    dataModule().GetStringFromSQL(title, QStringLiteral("SELECT ifnull(nullif(short_title,''),full_title) FROM "
                                                        "training_facilites_objects WHERE tfoid = ")
                                             + QString::number(chosen));
    // The key goes into the row at once, while the editor only displays it. setKeyValue and
    // setText don't pass through the change handlers here, so the record is marked as modified by
    // hand.
    xp::setRowField(this, "tfoid", chosen);
    TFOEdit->setKeyValue(chosen);
    TFOEdit->setText(title);
    MarkModified();
}

void TxpRoomEditForm::RoomTypeChange()
{
    TField *type = xp::rowField(this, QStringLiteral("type"));
    // Stays empty when no type is chosen, which also wipes the purpose of the previous type.
    QString purpose;
    if (type && !type->IsNull())
        dataModule().GetStringFromSQL(purpose, xp::format(QStringLiteral("select purpose from roomtypes where rtid=%s"),
                                                          {QString::number(type->AsInteger())}));
    edtPurpose->setText(purpose);
}

void TxpRoomEditForm::cxDBLookupComboBox1PropertiesChange()
{
    // The unit decides whose staff is offered, so the list is rebuilt with each change of it.
    RefreshResponsibleList();
}

void TxpRoomEditForm::AdvGlowButton1Click()
{
    // Asks for the teachers whatever the unit is, for a room looked after by someone from
    // elsewhere.
    RefreshResponsibleList(true);
}

void TxpRoomEditForm::RefreshResponsibleList(bool AllTeachers)
{
    TField *unit = xp::rowField(this, QStringLiteral("div_id"));
    TField *mid = xp::rowField(this, QStringLiteral("mid"));
    // The unit's own staff is offered only while a unit is chosen and nobody is assigned yet. With
    // div_id 268435461 and no person the list holds the staff of division 5; once "mid" is set, a
    // refresh uses the teacher list instead.
    const bool staff = !AllTeachers && unit && !unit->IsNull() && unit->AsInteger() != 0
                       && (!mid || mid->IsNull() || mid->AsInteger() == 0);
    // The query is closed before its text changes, and then opened again to load the new list.
    m_responsible->Query()->Close();
    m_responsible->Query()->SetSQL(staff ? StaffListSQL(unit->AsInteger()) : TeachersListSQL());
    m_responsible->Open();
}

// --- the equipment

void TxpRoomEditForm::LoadRoomEquipment()
{
    // The grid is held still while it is emptied and refilled; EndUpdate must follow before the
    // view is refreshed.
    GridEquipment->BeginUpdate();
    GridEquipment->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select re.reid, e.inventnumber, e.equipname, e.status from rooms_equipment re inner join equipment e "
                       "on e.idequipment = re.idequipment where re.rid = ")
        + QString::number(key()) + QStringLiteral(" order by e.equipname, e.inventnumber"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = GridEquipment->Add();
        // The hidden column keeps the key of the link row (reid), not of the item itself.
        // Replacing and deleting both read it from here.
        node->setValue(EquipmentIdColumn->ItemIndex(), q->FieldByName(u"reid")->AsInteger());
        node->setValue(EquipmentInventNumber->ItemIndex(), q->FieldByName(u"inventnumber")->AsString());
        node->setValue(EquipmentName->ItemIndex(), q->FieldByName(u"equipname")->AsString());
        node->setValue(EquipmentStatus->ItemIndex(), q->FieldByName(u"status")->AsString());
    }
    GridEquipment->EndUpdate();
    GridEquipment->UpdateView();
    // Gives the edit and delete buttons a row to work on right after loading; an empty grid has
    // none and they return at once.
    if (TcxTreeListNode *first = GridEquipment->GetFirstNode())
        GridEquipment->SetFocusedNode(first);
}

void TxpRoomEditForm::btnAddEquipmentClick()
{
    const qint32 room = key();
    if (room <= 0)
        return;
    QString chosen;
    if (!SelectManyFromTable(QStringLiteral("equipment"), QStringLiteral("idequipment"), roomEquipmentFields(), QString(),
                             chosen, roomFreeEquipmentCondition(), false, QString()))
        return;
    // The picker returns keys in one comma-separated text. Each part is parsed and written anew,
    // so only positive numbers get into the SQL: "5, x,,7" becomes 5 and 7.
    QStringList ids;
    for (const QString &k : chosen.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = k.trimmed().toLongLong(&ok);
        if (ok && v > 0)
            ids << QString::number(v);
    }
    // An empty list would produce "IN ()", which isn't valid SQL.
    if (ids.isEmpty())
        return;
    // The temporary table fixes the set of items first, so the UPDATE and the INSERT below work on
    // the same ones even though the INSERT changes what counts as free. The first DROP removes a
    // leftover of that name in this session, which would make CREATE fail.
    const QString list = ids.join(u',');
    const QString r = QString::number(room);
    // Only the items still in no room move; equipment.rid follows them.
    TxpTransaction::RunBatch(
        dataModule(),
        {QStringLiteral("DROP TABLE IF EXISTS _tmp_rooms_equipment"),
         QStringLiteral("CREATE TEMP TABLE _tmp_rooms_equipment AS SELECT ") + r
             + QStringLiteral(" AS rid, e.idequipment FROM equipment e WHERE e.idequipment IN (") + list
             + QStringLiteral(") AND e.idequipment NOT IN (SELECT idequipment FROM rooms_equipment)"),
         QStringLiteral("UPDATE equipment SET rid = ") + r
             + QStringLiteral(" WHERE idequipment IN (SELECT idequipment FROM _tmp_rooms_equipment)"),
         QStringLiteral("INSERT INTO rooms_equipment (rid, idequipment) SELECT rid, idequipment FROM _tmp_rooms_equipment"),
         QStringLiteral("DROP TABLE _tmp_rooms_equipment")});
    LoadRoomEquipment();
}

void TxpRoomEditForm::btnEditEquipmentClick()
{
    const qint32 room = key();
    TcxTreeListNode *node = GridEquipment->GetFocusedNode();
    if (room <= 0 || !node)
        return;
    // Zero when the node has no number; the delete below then looks for reid 0.
    const qint32 link = node->getValue(EquipmentIdColumn->ItemIndex()).toInt();
    const qint32 chosen = SelectFromTable(QStringLiteral("equipment"), QStringLiteral("idequipment"), roomEquipmentFields(),
                                          QString(), roomFreeEquipmentCondition(), false, QVariant(), QString(), QString());
    if (chosen <= 0)
        return;
    // The picker's list may be out of date by now, so the item is looked up once more. The outer
    // join returns its key only if no link row exists; otherwise the text stays empty.
    QString free;
    dataModule().GetStringFromSQL(free, QStringLiteral("select e.idequipment from equipment e left outer join rooms_equipment re "
                                                       "on re.idequipment = e.idequipment where re.reid is null and e.idequipment = ")
                                            + QString::number(chosen));
    // Placed by someone else meanwhile: the room keeps its item.
    if (free.isEmpty()) {
        LoadRoomEquipment();
        return;
    }
    const QString item = QString::number(chosen);
    // The condition is repeated in both statements, so an item taken after the check above causes
    // neither the removal of the old link nor a new one. The delete must come first: after the
    // insert the item would no longer be free, and the old link would stay.
    const QString stillFree = QStringLiteral(" not exists (select 1 from rooms_equipment x where x.idequipment = ") + item
                              + QStringLiteral(")");
    TxpTransaction::RunBatch(dataModule(),
                             {QStringLiteral("delete from rooms_equipment where reid = ") + QString::number(link)
                                  + QStringLiteral(" and") + stillFree,
                              QStringLiteral("insert into rooms_equipment (rid, idequipment) select ") + QString::number(room)
                                  + QStringLiteral(", ") + item + QStringLiteral(" where") + stillFree});
    LoadRoomEquipment();
}

void TxpRoomEditForm::GridEquipmentDblClick()
{
    // A double click reaches the grid without the button, so the button's state is asked to apply
    // the rules of SetAccess here too.
    if (btnEditEquipment->isEnabled())
        btnEditEquipmentClick();
}

void TxpRoomEditForm::btnDeleteEquipmentClick()
{
    TcxTreeListNode *node = GridEquipment->GetFocusedNode();
    if (!node)
        return;
    if (!ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // Removes only the link between room and item; the row in "equipment" isn't deleted. This
    // takes effect immediately and isn't undone by leaving the form without saving.
    dataModule().ExecuteSQL(QStringLiteral("delete from rooms_equipment where reid = ")
                            + QString::number(node->getValue(EquipmentIdColumn->ItemIndex()).toInt()));
    // Only the node is taken out, so the grid isn't loaded again and the other rows keep their
    // place.
    node->Delete();
    GridEquipment->UpdateView();
}

// --- the room's timetable bindings

void TxpRoomEditForm::openBindings(const QString &Mode)
{
    // What an editor still holds goes into the record first, as the Save
    // button does: so it is asked about, checked and stored.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    // Declining to save, like failing a check, stops here, so the bindings aren't opened beside
    // unsaved changes.
    if (Modified) {
        if (!ConfirmYesNo(QStringLiteral("Есть несохраненные данные. Сохранить изменения?")))
            return;
        // The record is stored only when it passes the checks.
        if (!ValidateData())
            return;
        SaveData();
        Modified = false;
        // Saving may leave the table browsing; it goes back to editing so that the user can carry
        // on in this form after the bindings are closed.
        if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
            Table->Edit();
    }
    // Read after the save, so that it is the key of the stored row.
    const qint32 room = key();
    if (room < 1)
        return;
    // Lives on the stack: ShowModal has to finish before the function ends and destroys it.
    TxpSchedulingOptionsForm form(this);
    form.Mode = Mode;
    form.RoomId = room;
    form.ShowModal();
}

void TxpRoomEditForm::SetCoursesButtonClick()
{
    // Taking the focus makes the line edit that had it finish editing, so TextEditingDone has
    // cleaned its text before openBindings checks and saves. A button may be pressed without
    // taking the focus on some platforms, hence the explicit call; the teachers button does the
    // same.
    SetCoursesButton->setFocus();
    openBindings(QStringLiteral("Courses"));
}

void TxpRoomEditForm::SetTeachersButtonClick()
{
    SetTeachersButton->setFocus();
    openBindings(QStringLiteral("Teachers"));
}
