/*
 * Builds and runs the edit form for one row of the EventTools table. Text boxes, lookups and the
 * check box are bound to row fields, while the plain combos, the day counter and the logo are not:
 * LoadData and showPicture copy the row into them, and SaveData copies them back before the base
 * class saves. The chosen educational process decides whether the final certification lookup is
 * shown, and that in turn steers ValidateData and SaveData. Widgets and lookups are made in the
 * constructor, two combos are filled in FormCreate, and the lookups are opened in FormShow.
 */
#include "xpEventToolsEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Supplies the title quoted in the duplicate refusal of ValidateData. The result stays empty when
// there is no data module.
QString gradeTypeTitle(qint32 Key)
{
    QString title;
    if (TxpDataModule *dm = xpDataModule())
        dm->GetStringFromSQL(title, xp::format(QStringLiteral("SELECT title FROM term_grade_types WHERE trmtid = %d"), {Key}));
    return title;
}

} // namespace

// The base is constructed with TDeferredCreate, and FinishCreate follows buildUi. Overrides such
// as FormCreate dereference the widgets made there, and a virtual call inside a base constructor
// would not reach this class.
TxpEventToolsEditForm::TxpEventToolsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined in this file because deleting the unique_ptr members needs the full TRefBookLookup type,
// which the header only forward declares.
TxpEventToolsEditForm::~TxpEventToolsEditForm() = default;

void TxpEventToolsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpEventToolsEditForm"));
    Table->SetTableName(QStringLiteral("EventTools"));
    Table->KeyField = QStringLiteral("typeid");
    // The added row with key 0 gets sort -1, ahead of types without an order, which count as 0.
    // Equal orders are sorted by title, and trmtid 11 is kept out of the choice.
    m_gradeTypes = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT 0 AS trmtid, ''::varchar(254) AS title, -1 AS sort UNION ALL SELECT trmtid, "
                             "title::varchar(254), coalesce(\"order\", 0) FROM term_grade_types WHERE trmtid <> 11 "
                             "ORDER BY 3, 2"));
    m_roomTypes = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT rtid,name::varchar(254) FROM roomtypes ORDER BY 2;"));
    m_finalCerts = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT id, name::varchar(254) AS name FROM qdm_finalcert ORDER BY 2"));
    xp::TRefBookEditors e(this);
    edtAlias = e.Text(QStringLiteral("edtAlias"), QStringLiteral("Сокращение"), QStringLiteral("alias"), 20);
    edtTypeName = e.Text(QStringLiteral("edtTypeName"), QStringLiteral("Название"), QStringLiteral("TypeName"), 255);
    cbGradeType = e.Lookup(QStringLiteral("cbGradeType"), QStringLiteral("Тип оценки"), QStringLiteral("trmtid"),
                           *m_gradeTypes, QStringLiteral("trmtid"), QStringLiteral("title"));
    cbRoomType = e.Lookup(QStringLiteral("cbRoomType"), QStringLiteral("Тип помещения"), QStringLiteral("roomtype"),
                          *m_roomTypes, QStringLiteral("rtid"), QStringLiteral("name"));
    // Both lookups report their key presses to eventFilter, which handles Delete for them.
    for (QWidget *w : {static_cast<QWidget *>(cbGradeType), static_cast<QWidget *>(cbRoomType)})
        w->installEventFilter(this);
    // The position of an item is its stored code less one: SaveData writes index + 1, so the third
    // item is saved as lessontype 3. Reordering the texts would change what existing rows show.
    cbLessonType = e.PlainCombo(QStringLiteral("cbLessonType"), QStringLiteral("Аудитория"),
                                {QStringLiteral("Поток (ок. 100 чел.)"), QStringLiteral("Группа (ок. 30 чел.)"),
                                 QStringLiteral("Подгруппа 15 чел."), QStringLiteral("Подгруппа 8 чел.")});
    cbschedule_check = e.Check(QStringLiteral("cbschedule_check"), QStringLiteral(" на подготовку, дней"),
                               QStringLiteral("schedule_check"));
    e.Row(QStringLiteral("Составление расписания:"), cbschedule_check);
    // The counter is not bound to a field; LoadData and SaveData carry its value from and to
    // schedule_step_in_days. Its range also limits what is shown, so a stored 120 would appear as
    // 99.
    seDays = new TcxSpinEdit(e.Page());
    seDays->setObjectName(QStringLiteral("seDays"));
    seDays->setRange(0, 99);
    e.Row(QString(), seDays);
    // Starts without items; FormCreate fills it from the processes table.
    ProcessTypeEdit = e.PlainCombo(QStringLiteral("ProcessTypeEdit"), QStringLiteral("Тип учебного\nпроцесса"), {});
    cbFinalCert = e.Lookup(QStringLiteral("cbFinalCert"), QStringLiteral("Вид итоговой \nгосударственной аттестации"),
                           QStringLiteral("finalcert_id"), *m_finalCerts, QStringLiteral("id"), QStringLiteral("name"));
    // The label is looked up by the editor's object name plus "Label", so renaming cbFinalCert
    // means changing this text too. ProcessTypeEditChange hides and shows the label together with
    // its editor.
    lblFinalCert = e.Page()->findChild<QLabel *>(QStringLiteral("cbFinalCertLabel"));
    edtAliasPlan = e.Text(QStringLiteral("edtAliasPlan"), QStringLiteral("Название для \nучебного плана"),
                          QStringLiteral("alias_plan"), 60);
    edtAliasShedule = e.Text(QStringLiteral("edtAliasShedule"), QStringLiteral(" Сокращение для импорта расписания"),
                             QStringLiteral("alias_shedule"), 30);
    cbSystemType = e.PlainCombo(QStringLiteral("cbSystemType"), QStringLiteral("Системный вид \nзанятия"), {});
    imgLogo = new TcxImage(e.Page());
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    // This type also picks the encoding in SaveData and the file extension in showPicture, so the
    // dialog filter below has to agree with it.
    imgLogo->setImageType(TImageType::imgPNG);
    imgLogo->OpenDialog()->setNameFilters({QStringLiteral("Графические файлы (*.png)")});
    imgLogo->setMinimumSize(64, 64);
    e.Row(QStringLiteral("Логотип"), imgLogo);

    connect(cbschedule_check, &QCheckBox::toggled, this, [this] {
        Guard(QStringLiteral("cbschedule_checkcxCheckBoxPropertiesChange"),
              [this] { cbschedule_checkcxCheckBoxPropertiesChange(); });
    });
    connect(seDays, qOverload<int>(&QSpinBox::valueChanged), this, [this] { MarkModified(); });
    // The activated signal comes only from a choice by the user, so selections made by NewData and
    // LoadData do not mark the record as modified.
    for (TcxComboBox *c : {cbLessonType, ProcessTypeEdit, cbSystemType})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    // Unlike activated, currentIndexChanged also fires when code selects an item, so the final
    // certification editor follows the process that LoadData picks.
    for (TcxComboBox *c : {ProcessTypeEdit, cbSystemType})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { Guard(QStringLiteral("ProcessTypeEditChange"), [this] { ProcessTypeEditChange(); }); });
}

void TxpEventToolsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    // Filling a combo moves its current index. Without the blockers each such move would run
    // ProcessTypeEditChange and its query before a record is loaded.
    const QSignalBlocker b1(ProcessTypeEdit), b2(cbSystemType);
    FillComboFromSQL(ProcessTypeEdit, QStringLiteral("SELECT pid AS xp_key, name FROM processes"));
    dm->FillComboFromSQL(cbSystemType, QStringLiteral("SELECT id, name FROM eventtools_system_type ORDER BY sort"), true,
                         false);
    // The "Все" item stands for none.
    if (cbSystemType->count() > 0)
        cbSystemType->setItemText(0, QString());
}

void TxpEventToolsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // None of the three queries depends on the record, so their texts stay as buildUi set them.
    m_gradeTypes->Open();
    m_finalCerts->Open();
    m_roomTypes->Open();
}

// Brings the dependent controls into line with the loaded row. The handlers are called directly
// because a value that did not change sends no signal: a new record whose process combo already
// stood at -1 would otherwise keep the previous visibility.
void TxpEventToolsEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    showPicture();
    ProcessTypeEditChange();
    cbschedule_checkcxCheckBoxPropertiesChange();
}

void TxpEventToolsEditForm::showPicture()
{
    TField *bmp = xp::rowField(this, QStringLiteral("bmp"));
    if (!bmp || bmp->IsNull()) {
        // An empty image replaces the picture of a record shown earlier; SaveData relies on
        // HasPicture to tell whether there is a logo.
        imgLogo->setPicture(QImage());
        return;
    }
    QImage picture;
    picture.loadFromData(bmp->AsBytes());
    imgLogo->setPicture(picture);
    TField *alias = xp::rowField(this, QStringLiteral("alias"));
    // Gives the image a file name made from the abbreviation, so alias "abc" with a PNG image
    // becomes "abc.png". A missing alias field leaves just the extension.
    imgLogo->SetFileName((alias ? alias->AsString() : QString())
                         + (imgLogo->ImageType() == TImageType::imgPNG ? QStringLiteral(".png") : QStringLiteral(".jpg")));
}

bool TxpEventToolsEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Delete clears the choice of the two lookups.
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete
        && (Watched == cbGradeType || Watched == cbRoomType) && !Table->ReadOnly && Table->Active()) {
        // A field can be changed only while the row is in edit state, so a row that is merely
        // being browsed is switched first.
        if (!xp::rowEditing(this))
            Table->Edit();
        xp::setRowField(this, Watched == cbGradeType ? "trmtid" : "roomtype", QVariant());
        MarkModified();
        // The key press is consumed here, so the lookup does not process it a second time.
        return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

void TxpEventToolsEditForm::cbschedule_checkcxCheckBoxPropertiesChange()
{
    // Unchecking disables the counter but leaves its number on screen; SaveData then stores 0
    // whatever the number is.
    seDays->setEnabled(cbschedule_check->isChecked());
}

// Shows the final certification editor only for processes of summary_group 3. With nothing
// selected the query asks for pid 0, and a null or missing group hides the editor, as does an
// absent data module.
void TxpEventToolsEditForm::ProcessTypeEditChange()
{
    QVariant group;
    if (TxpDataModule *dm = xpDataModule())
        dm->GetValueFromSQL(group, xp::format(QStringLiteral("SELECT summary_group FROM processes WHERE pid = %d"),
                                              {qint32(GetSelectedKey(ProcessTypeEdit, 0))}));
    const bool finalCert = !xp::varIsEmptyOrNull(group) && xp::varToInt64(group) == 3;
    lblFinalCert->setVisible(finalCert);
    cbFinalCert->setVisible(finalCert);
}

void TxpEventToolsEditForm::NewData()
{
    TxpEditForm::NewData();
    xp::setRowField(this, "icon", QStringLiteral("Field not used"));
    // Index 1 is the group of about 30, saved as lessontype 2.
    cbLessonType->SetItemIndex(1);
    ProcessTypeEdit->setCurrentIndex(-1);
    // The first item is the one whose caption FormCreate clears, so a new record starts without a
    // system type; -1 covers a list that could not be filled.
    cbSystemType->setCurrentIndex(cbSystemType->count() > 0 ? 0 : -1);
    seDays->setValue(0);
}

void TxpEventToolsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // Reads a key from the row, with -1 for a missing field or a null, so that the callers below
    // need only one test for "no value".
    auto key = [this](const QString &name) -> qint64 {
        TField *f = xp::rowField(this, name);
        return f && !f->IsNull() ? f->AsLargeInt() : -1;
    };
    const qint64 lesson = key(QStringLiteral("lessontype"));
    // Turns the stored code 1 to 4 into the index 0 to 3. Anything else, including the 0 that
    // SaveData writes when nothing is selected, shows no selection.
    cbLessonType->SetItemIndex(lesson >= 1 && lesson <= 4 ? int(lesson - 1) : -1);
    // A process that is no longer in the list must not leave the previous record's item selected.
    if (!SelectComboByKey(ProcessTypeEdit, key(QStringLiteral("processtypeid"))))
        ProcessTypeEdit->setCurrentIndex(-1);
    const qint64 system = key(QStringLiteral("system_typeid"));
    // A null or non-positive type is looked up as key 0, the counterpart of the null that SaveData
    // writes for such a key.
    if (!SelectComboByKey(cbSystemType, system > 0 ? system : 0))
        cbSystemType->setCurrentIndex(-1);
    const qint64 days = key(QStringLiteral("schedule_step_in_days"));
    seDays->setValue(days > 0 ? int(days) : 0);
}

// Checks run from cheap to costly and stop at the first refusal; the query for duplicates comes
// last.
bool TxpEventToolsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtTypeName->Text().isEmpty())
        return xp::refuseCheck(edtTypeName, QStringLiteral("Укажите название."));
    if (seDays->isEnabled() && seDays->value() < 0)
        return xp::refuseCheck(seDays, QStringLiteral("Число должно быть положительным."));
    TField *finalCert = xp::rowField(this, QStringLiteral("finalcert_id"));
    // isHidden tells whether the editor itself was hidden by ProcessTypeEditChange. isVisible
    // would also be false whenever a parent is not shown, and the requirement would then be
    // skipped.
    if (!cbFinalCert->isHidden() && (!finalCert || finalCert->IsNull()))
        return xp::refuseCheck(cbFinalCert, QStringLiteral("Укажите вид итоговой государственной аттестации"),
                               xp::TRefBookBox::Information);
    TField *grade = xp::rowField(this, QStringLiteral("trmtid"));
    // A null grade type counts as 0, which is outside the set tested next, so it needs no
    // uniqueness check.
    const qint32 gradeType = grade && !grade->IsNull() ? grade->AsInteger() : 0;
    // For these four grade types only one kind of lesson may exist among the processes of
    // summary_group 2.
    if (gradeType == 7 || gradeType == 8 || gradeType == 9 || gradeType == 12) {
        TxpDataModule *dm = xpDataModule();
        QVariant group;
        dm->GetValueFromSQL(group, xp::format(QStringLiteral("SELECT summary_group FROM processes WHERE pid = %d"),
                                              {qint32(GetSelectedKey(ProcessTypeEdit, 0))}));
        // The group is read from the process now selected in the combo, since processtypeid in the
        // row is not updated until SaveData.
        if (!xp::varIsEmptyOrNull(group) && xp::varToInt64(group) == 2) {
            QVariant count;
            // The record's own typeid is excluded, so saving it again does not clash with itself.
            // If another row of group 2 already has trmtid 7, a record with type 7 gets a count of
            // 1 and is refused.
            dm->GetValueFromSQL(count, xp::format(QStringLiteral("SELECT count(*) FROM eventtools e JOIN processes p ON "
                                                                 "p.pid = e.processtypeid WHERE p.summary_group = 2 AND "
                                                                 "e.typeid <> %d AND e.trmtid = %d"),
                                                  {xp::recordKey(this), gradeType}));
            if (xp::varToInt64(count) != 0)
                return xp::refuseCheck(
                    cbGradeType,
                    xp::format(QStringLiteral("Вид занятия с видом процесса \"Сессия\" и типом оценки \"%s\" уже "
                                              "существует."),
                               {gradeTypeTitle(gradeType)}),
                    xp::TRefBookBox::Information);
        }
    }
    return true;
}

// Copies the unbound controls into the row, then lets the base class save. A read-only or inactive
// table skips the copying but still reaches the base call.
void TxpEventToolsEditForm::SaveData()
{
    Accepted = true;
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        // No selection is index -1 and is stored as 0, which LoadData turns back into no
        // selection.
        xp::setRowField(this, "lessontype", qint32(cbLessonType->ItemIndex() + 1));
        xp::setRowField(this, "schedule_step_in_days", qint32(cbschedule_check->isChecked() ? seDays->value() : 0));
        xp::setRowField(this, "processtypeid", qint32(GetSelectedKey(ProcessTypeEdit, 0)));
        if (imgLogo->HasPicture()) {
            const QStringList files = imgLogo->OpenDialog()->selectedFiles();
            // With no file picked, selectedFiles can return the dialog's current directory. The
            // isFile test drops it, and the row keeps the icon text it had.
            if (!files.isEmpty() && !files.first().isEmpty() && QFileInfo(files.first()).isFile())
                xp::setRowField(this, "icon", files.first());
            // The bytes stored are a fresh encoding of the displayed picture, made in memory, not
            // a copy of the chosen file.
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            imgLogo->Picture().save(&buffer, imgLogo->ImageType() == TImageType::imgPNG ? "PNG" : "JPEG");
            TField *bmp = Table->FieldByName(u"bmp");
            bmp->SetAsBytes(data);
        } else {
            xp::setRowField(this, "icon", QStringLiteral("File not used"));
            xp::setRowField(this, "bmp", QVariant());
        }
        // After a switch to a process without final certification, the earlier choice would stay
        // in the row unseen, so it is cleared.
        if (cbFinalCert->isHidden())
            xp::setRowField(this, "finalcert_id", QVariant());
        const qint64 system = GetSelectedKey(cbSystemType, 0);
        // No choice is stored as null, not as 0.
        xp::setRowField(this, "system_typeid", system > 0 ? QVariant(qint32(system)) : QVariant());
    }
    // Comes last because the fields set above have to be in the row before it is saved.
    TxpEditForm::SaveData();
}
