/*
 * Builds and runs the edit form for one row of edu_direction, an educational standard. The
 * constructor creates the tabs, binds the editors and connects the handlers; NewData or LoadData
 * then fills them. Choosing a level writes program_level and then the level text, and the text
 * change makes LevelChange work out UnitMode, which decides between hours and credit units. Busy
 * is raised while the form fills or saves itself, so that direction changes made by code are not
 * taken for the user's. Applying runs SettleDirection, ValidateData, SaveData, LoadData and
 * LoadDemands in that order.
 */
#include "xpFGOS_WPOEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The first form of study; the level defaults apply only to it.
const QString &fgosFullTime()
{
    // Static, because the function returns a reference that has to stay valid after it ends.
    static const QString text = QStringLiteral("Очное");
    return text;
}

// Compares the exact text, so surrounding spaces fail the match. "4" is not among the values;
// applyGenerationRules adds it on its own.
bool fgosIsLaterGeneration(const QString &Gen)
{
    return Gen == QLatin1String("3") || Gen == QLatin1String("3+") || Gen == QLatin1String("3++");
}

// A number as the user typed it, with either decimal separator; 0 when unreadable.
double fgosNumber(const QString &Text)
{
    QString t = Text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

// The keys of the direction combo go to the form's handler first; the focus
// leaving the box for another control of the form is reported too (not for
// the box's own list, nor when the window itself loses the focus).
class FgosDirectionKeys : public QObject
{
public:
    // Both callbacks are called without a test, so neither may be empty. The parent owns the
    // filter and deletes it.
    FgosDirectionKeys(QObject *Parent, std::function<void(int)> OnKey, std::function<void()> OnLeave)
        : QObject(Parent), m_onKey(std::move(OnKey)), m_onLeave(std::move(OnLeave))
    {
    }

protected:
    // The handlers run before the combo sees the event. The base result is returned, so the key or
    // focus change still reaches the box and works there as usual.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress)
            m_onKey(static_cast<QKeyEvent *>(Event)->key());
        else if (Event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(Event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_onLeave();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(int)> m_onKey;
    std::function<void()> m_onLeave;
};

} // namespace

// The order matters: FormCreate opens the queries and selects a page that buildUi has created.
TxpFGOS_WPOEditForm::TxpFGOS_WPOEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
    FormCreate();
}

TxpFGOS_WPOEditForm::~TxpFGOS_WPOEditForm() = default;

// Turns a record path into the key of a standard this form can open, or 0 when the record belongs
// to another form. The education level is looked up only for a positive id, and an id that finds
// no row in the join is returned unchanged.
int TxpFGOS_WPOEditForm::MatchRecordPath(const QString &Path)
{
    const int id = ExtractID(QStringLiteral("^edu_direct\\\\(\\d+)\\\\$"), Path);
    // The programmes of the additional education have their own form.
    if (id > 0
        && xp::sqlInt(QStringLiteral("SELECT count(*) FROM edu_direction ed JOIN preparation_structure ps ON "
                                     "ps.ps_id = ed.program_level WHERE ps.education_level = 3 AND ed.edu_direct_id = ")
                      + QString::number(id))
               > 0)
        return 0;
    return id;
}

// A new record has no key yet and reports 0, which lets callers put the result straight into SQL.
qint32 TxpFGOS_WPOEditForm::standardId() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

QString TxpFGOS_WPOEditForm::genText() const
{
    return cxcbxGen_GOS->currentText();
}

bool TxpFGOS_WPOEditForm::tableEditing() const
{
    return Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
}

// The way this code writes a field of the record. It does nothing on a closed or read-only table,
// and it moves a browsing table into edit state first, so a call can start an edit by itself. An
// empty or null value clears the field. Name must be a field of the table.
void TxpFGOS_WPOEditForm::setField(const QString &Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// A closed table and an unknown field name both count as null, so a caller can ask before the
// record is open.
bool TxpFGOS_WPOEditForm::fieldIsNull(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return !f || f->IsNull();
}

// Creates the editors first, then connects the signals, and calls the builders of the other tabs
// last, because they need the pages made at the top. Nothing is read from the database here; the
// lookup queries get their connection in FormCreate.
void TxpFGOS_WPOEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpFGOS_WPOEditForm"));
    setWindowTitle(QStringLiteral("Образовательный стандарт"));
    Table->SetTableName(QStringLiteral("edu_direction"));
    Table->KeyField = QStringLiteral("edu_direct_id");

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    cxFGOS_WPOPageControl = new QTabWidget(ClientPanel);
    cxFGOS_WPOPageControl->setObjectName(QStringLiteral("cxFGOS_WPOPageControl"));
    layout->addWidget(cxFGOS_WPOPageControl);
    // Takes the member pointer by reference, so a single call creates the page, stores it and adds
    // its tab. The order of the calls is the order of the tabs.
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = new QWidget(cxFGOS_WPOPageControl);
        Page->setObjectName(QString::fromLatin1(Name));
        cxFGOS_WPOPageControl->addTab(Page, Caption);
    };
    page(cxTabSheetMain, "cxTabSheetMain", QStringLiteral("Общие положения"));
    page(cxTabSheetGOS2, "cxTabSheetGOS2", QStringLiteral(" Требования ГОС-2 "));
    page(cxTabSheetGOS3, "cxTabSheetGOS3", QStringLiteral(" Требования ФГОС"));
    page(cxTabSheetTimes, "cxTabSheetTimes", QStringLiteral("Требования КТ"));
    page(cxTabSheetStaff, "cxTabSheetStaff", QStringLiteral(" Требования к кадрам "));
    page(cxTabSheetFiles, "cxTabSheetFiles", QStringLiteral(" Файлы "));
    page(UMKPage, "UMKPage", QStringLiteral("УМК"));
    page(cxTabSheetResult, "cxTabSheetResult", QStringLiteral("Результаты освоения программы"));
    page(cxTabSheetTaskType, "cxTabSheetTaskType", QStringLiteral("Типы задач профессиональной деятельности"));

    ApplyButton = new TAdvGlowButton(BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setCaption(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    ApplyButton->setAutoDefault(false);
    // Only a box layout can insert at a position; the button goes just before the save button
    // there.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(bottom->indexOf(SaveButton), ApplyButton);

    // Lookup sources.
    qdmqryTrainingDirect = std::make_unique<TqdmQuery>();
    qdmqryTrainingDirect->ReadOnly = true;
    // ORDER BY 2 sorts by the joined text, so the list runs by training index and then by title.
    qdmqryTrainingDirect->SetSQL(QStringLiteral(
        "SELECT training_direct_id, concat(training_index, ' ', training_direct) AS Direct \r\n"
        "FROM training_directions ORDER BY 2"));
    dsTrainingDirect = new TDataSource(this);
    dsTrainingDirect->SetDataSet(qdmqryTrainingDirect.get());
    EducProfiles_qdmQuery = std::make_unique<TqdmQuery>();
    EducProfiles_qdmQuery->ReadOnly = true;
    // The placeholders keep a profile readable when a part is null: number 3 without a name shows
    // as "3. нет имени".
    EducProfiles_qdmQuery->SetSQL(QStringLiteral(
        "SELECT pid, concat(coalesce(nr, 'б/н'), '. ', coalesce(name, 'нет имени')) AS name \r\n"
        "FROM education_profiles ORDER BY nr"));

    auto *grid = new QGridLayout(cxTabSheetMain);
    int row = 0;
    // Puts a caption and its editor in the same grid row and then steps to the next, so the order
    // of the calls is the order on the page. The label is returned for callers that must hide it
    // together with its editor.
    auto add = [&](const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, cxTabSheetMain);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(Editor, row++, 1);
        return label;
    };
    auto keyFilter = [this](TcxDBTextEdit *e) {
        e->setOnKeyPress([this](QObject *Sender, QChar &Key) { KeyPressKeyPressEditor(Sender, Key); });
    };
    // Creates a text editor bound to one field of the record. A MaxLength of 0 sets no limit, as
    // for year_load.
    auto text = [&](const char *Name, const char *Field, int MaxLength, QWidget *Parent) {
        auto *e = new TcxDBTextEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        if (MaxLength > 0)
            e->SetMaxLength(MaxLength);
        return e;
    };

    Level = new TqdmButtonEdit(cxTabSheetMain);
    Level->setObjectName(QStringLiteral("Level"));
    // The level cannot be typed, only picked with the button, so its text stays in step with the
    // stored key.
    Level->setReadOnly(true);
    add(QStringLiteral("Уровень образовательной программы"), Level);
    cxDBLookupCBxTrDirect = new TcxDBLookupComboBox(cxTabSheetMain);
    cxDBLookupCBxTrDirect->setObjectName(QStringLiteral("cxDBLookupCBxTrDirect"));
    cxDBLookupCBxTrDirect->SetDataSource(DataSource);
    cxDBLookupCBxTrDirect->SetDataField(QStringLiteral("training_direct_id"));
    cxDBLookupCBxTrDirect->SetLookupSource(dsTrainingDirect);
    cxDBLookupCBxTrDirect->setKeyField(QStringLiteral("training_direct_id"));
    cxDBLookupCBxTrDirect->setListField(QStringLiteral("Direct"));
    add(QStringLiteral("Направление подготовки (специальность)"), cxDBLookupCBxTrDirect);
    roQualify = new QLineEdit(cxTabSheetMain);
    roQualify->setObjectName(QStringLiteral("roQualify"));
    roQualify->setReadOnly(true);
    add(QStringLiteral("Квалификация"), roQualify);
    specializationEdit = text("specializationEdit", "specialization", 500, cxTabSheetMain);
    add(QStringLiteral("Специализация"), specializationEdit);
    EduForm = new TcxDBCombobox(cxTabSheetMain);
    EduForm->setObjectName(QStringLiteral("EduForm"));
    for (const QString &i : {fgosFullTime(), QStringLiteral("Очно-заочное (вечернее)"), QStringLiteral("Заочное")})
        EduForm->Items().Add(i);
    EduForm->SetDataSource(DataSource);
    EduForm->SetDataField(QStringLiteral("EduForm"));
    add(QStringLiteral("Форма обучения"), EduForm);
    cxDBEdtRegNum = text("cxDBEdtRegNum", "dir_reg_num", 15, cxTabSheetMain);
    add(QStringLiteral("Регистрационный номер"), cxDBEdtRegNum);
    cxDBDtEdtRegDate = new TcxRxDBDateEdit(cxTabSheetMain);
    cxDBDtEdtRegDate->setObjectName(QStringLiteral("cxDBDtEdtRegDate"));
    cxDBDtEdtRegDate->SetDataSource(DataSource);
    cxDBDtEdtRegDate->SetDataField(QStringLiteral("dir_reg_date"));
    cxDBDtEdtRegDate->setEnabled(false);
    add(QStringLiteral("Дата регистрации"), cxDBDtEdtRegDate);
    {
        auto *w = new QWidget(cxTabSheetMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cxDBSpinEdMasteringY = text("cxDBSpinEdMasteringY", "p_mastering_y", 1, w);
        cxDBSpinEdMasteringM = text("cxDBSpinEdMasteringM", "p_mastering_m", 2, w);
        cxDBSpinEdMasteringW = text("cxDBSpinEdMasteringW", "p_mastering_w", 3, w);
        for (auto [e, unit] : {std::pair{cxDBSpinEdMasteringY, "лет"}, std::pair{cxDBSpinEdMasteringM, "месяцев"}}) {
            keyFilter(e);
            h->addWidget(e);
            h->addWidget(new QLabel(QString::fromUtf8(unit), w));
        }
        keyFilter(cxDBSpinEdMasteringW);
        h->addWidget(cxDBSpinEdMasteringW);
        // The weeks editor is hidden but stays bound: ValidateData adds p_mastering_w to the years
        // and months when it checks the term of study.
        cxDBSpinEdMasteringW->setVisible(false);
        add(QStringLiteral("Срок обучения"), w);
    }
    {
        auto *w = new QWidget(cxTabSheetMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // Credit units and hours share one row. UpdateUnitControls shows one of the two editors
        // and sets the unit label to match; credit units are the starting state.
        cxDBEdtLabourIntens = text("cxDBEdtLabourIntens", "labour_intensity", 5, w);
        cxDBEdtHoursTotal = text("cxDBEdtHoursTotal", "hours_total", 5, w);
        keyFilter(cxDBEdtLabourIntens);
        keyFilter(cxDBEdtHoursTotal);
        cxLbTotalHrs = new QLabel(QStringLiteral("з.е."), w);
        cxLbTotalHrs->setObjectName(QStringLiteral("cxLbTotalHrs"));
        h->addWidget(cxDBEdtLabourIntens);
        h->addWidget(cxDBEdtHoursTotal);
        h->addWidget(cxLbTotalHrs);
        cxDBEdtHoursTotal->setVisible(false);
        add(QStringLiteral("Объём программы"), w);
    }
    {
        auto *w = new QWidget(cxTabSheetMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cxDBEdtYearLoad = text("cxDBEdtYearLoad", "year_load", 0, w);
        keyFilter(cxDBEdtYearLoad);
        cxLbYearLoadUnit = new QLabel(QStringLiteral("з.е."), w);
        cxLbYearLoadUnit->setObjectName(QStringLiteral("cxLbYearLoadUnit"));
        h->addWidget(cxDBEdtYearLoad);
        h->addWidget(cxLbYearLoadUnit);
        add(QStringLiteral("За 1 учебный год не более"), w);
    }
    {
        auto *w = new QWidget(cxTabSheetMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("Всего"), w));
        cxDBEdtHoursTotal1 = text("cxDBEdtHoursTotal1", "time_of_development", 6, w);
        // Digits, backspace and a comma only.
        cxDBEdtHoursTotal1->setOnKeyPress([](QObject *, QChar &Key) {
            // QChar(8) is the backspace, which must pass or the text could not be corrected.
            // Setting Key to the null character rejects the keystroke, as KeyPressKeyPressEditor
            // does too.
            if (!(Key >= u'0' && Key <= u'9') && Key != QChar(8) && Key != u',')
                Key = QChar();
        });
        h->addWidget(cxDBEdtHoursTotal1);
        add(QStringLiteral("Срок освоения ООП в календ. неделях (квалиф. треб.)"), w);
    }
    cxCbxStatus = new TcxComboBox(cxTabSheetMain);
    cxCbxStatus->setObjectName(QStringLiteral("cxCbxStatus"));
    // Both the order and the texts matter. NewData and TableAfterOpen select by index, 0 for a
    // standard in force and 1 for a closed one, while the change handler and ValidateData compare
    // the text.
    cxCbxStatus->ItemList().Add(QStringLiteral("Действующий"));
    cxCbxStatus->ItemList().Add(QStringLiteral("Закрыт"));
    add(QStringLiteral("Статус"), cxCbxStatus);
    cxcbxGen_GOS = new TcxComboBox(cxTabSheetMain);
    cxcbxGen_GOS->setObjectName(QStringLiteral("cxcbxGen_GOS"));
    // Only the generations open to a new standard are listed. TableAfterOpen adds "2" or "3" when
    // a stored record has one of them.
    cxcbxGen_GOS->ItemList().Add(QStringLiteral("3+"));
    cxcbxGen_GOS->ItemList().Add(QStringLiteral("3++"));
    cxcbxGen_GOS->SetItemIndex(cxcbxGen_GOS->ItemList().IndexOf(QStringLiteral("3++")));
    cxLbGen_GOS = add(QStringLiteral("Поколение"), cxcbxGen_GOS);
    cxLbGen_GOS->setVisible(false);
    // Although hidden, the box still holds the current generation: genText reads it, and the
    // visibility of the tabs follows from it.
    cxcbxGen_GOS->setVisible(false);
    ByCompetences = new TcxDBCheckBox(cxTabSheetMain);
    ByCompetences->setObjectName(QStringLiteral("ByCompetences"));
    ByCompetences->setText(QStringLiteral("Ввод требований по компетенциям (по циклам)"));
    ByCompetences->SetDataSource(DataSource);
    ByCompetences->SetDataField(QStringLiteral("by_competences"));
    ByCompetences->SetValueChecked(QStringLiteral("True"));
    ByCompetences->SetValueUnchecked(QStringLiteral("False"));
    // The user cannot change this box; NewData and LoadData set by_competences through the record,
    // and the box follows it.
    ByCompetences->SetReadOnly(true);
    ByCompetences->setVisible(false);
    grid->addWidget(ByCompetences, row++, 1);
    Description = new TcxDBMemo(cxTabSheetMain);
    Description->setObjectName(QStringLiteral("Description"));
    Description->SetDataSource(DataSource);
    Description->SetDataField(QStringLiteral("Description"));
    add(QStringLiteral("Описание"), Description);

    Files = new TxpFilesFrame(cxTabSheetFiles);
    Files->setObjectName(QStringLiteral("Files"));
    (new QVBoxLayout(cxTabSheetFiles))->addWidget(Files);

    // Makes a handler of the shape the editors expect that runs a member function inside Guard
    // under the given name. Only the pointer Name is captured, so it has to be a string literal or
    // something that lives as long.
    auto guarded = [this](const char *Name, void (TxpFGOS_WPOEditForm::*Handler)()) {
        return [this, Name, Handler](QObject *) { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(ApplyButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("ApplyButtonClick"), [this] { ApplyButtonClick(); }); });
    connect(Level->Button(), &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("LevelButtonClick"), [this] { LevelButtonClick(); }); });
    // The text change is what starts LevelChange, and LevelChange reads the level from the record.
    // Code that sets the text must therefore write program_level first. Setting the same text
    // again sends no signal.
    connect(Level->InnerEdit(), &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("LevelChange"), [this] { LevelChange(); }); });
    connect(cxFGOS_WPOPageControl, &QTabWidget::currentChanged, this,
            [this] { Guard(QStringLiteral("cxFGOS_WPOPageControlChange"), [this] { cxFGOS_WPOPageControlChange(); }); });
    // One change runs two steps under one guard: first the pages are adapted to the generation,
    // then the value is written to the record.
    connect(cxcbxGen_GOS, &QComboBox::currentTextChanged, this, [this] {
        Guard(QStringLiteral("cxcbxGen_GOScxComboBoxPropertiesChange"), [this] {
            cxcbxGen_GOScxComboBoxPropertiesChange();
            cxcbxGen_GOScxComboBoxPropertiesEditValueChanged();
        });
    });
    connect(cxCbxStatus, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxCbxStatuscxComboBoxPropertiesChange"), [this] { cxCbxStatuscxComboBoxPropertiesChange(); }); });
    cxDBLookupCBxTrDirect->Properties()->setOnChange(
        guarded("cxDBLookupCBxTrDirectcxLookupComboBoxPropertiesChange",
                &TxpFGOS_WPOEditForm::cxDBLookupCBxTrDirectcxLookupComboBoxPropertiesChange));
    ByCompetences->Properties()->setOnChange(
        guarded("ByCompetencescxEditPropertiesChange", &TxpFGOS_WPOEditForm::ByCompetencescxEditPropertiesChange));
    cxDBEdtLabourIntens->Properties()->setOnEditValueChanged(guarded(
        "cxDBEdtLabourIntenscxEditPropertiesEditValueChanged", &TxpFGOS_WPOEditForm::cxDBEdtLabourIntenscxEditPropertiesEditValueChanged));
    cxDBEdtHoursTotal->Properties()->setOnEditValueChanged(guarded(
        "cxDBEdtHoursTotalcxEditPropertiesEditValueChanged", &TxpFGOS_WPOEditForm::cxDBEdtHoursTotalcxEditPropertiesEditValueChanged));
    cxDBEdtHoursTotal1->Properties()->setOnEditValueChanged(guarded(
        "cxDBEdtHoursTotal1cxEditPropertiesEditValueChanged", &TxpFGOS_WPOEditForm::cxDBEdtHoursTotal1cxEditPropertiesEditValueChanged));
    // The flag must be up before the change handler runs, which takes it down and then settles the
    // direction at once. Without it the change counts as a step of the arrows and waits until the
    // box is left.
    cxDBLookupCBxTrDirect->setOnClosePopup([this](QObject *) { DirectionListClosed = true; });
    // The form is the parent of the filter and the context of the zero timer below, so a pending
    // call is dropped if the form is destroyed first.
    cxDBLookupCBxTrDirect->installEventFilter(new FgosDirectionKeys(
        this,
        [this](int Key) {
            // A key after the list closed is a step of its own.
            DirectionListClosed = false;
            Guard(QStringLiteral("cxDBLookupCBxTrDirectKeyDown"), [this, Key] { cxDBLookupCBxTrDirectKeyDown(Key); });
        },
        [this] {
            // After the focus has moved: a question box in the middle of the
            // move would swallow the click that made it.
            QTimer::singleShot(0, this, [this] {
                // Leaving for "Отмена" throws the direction away with the
                // rest: nothing is asked or written for it.
                if (CancelButton && focusWidget() == CancelButton)
                    return;
                Guard(QStringLiteral("cxDBLookupCBxTrDirectExit"), [this] { SettleDirection(); });
            });
        }));
    // The hooks set combo boxes and tabs, so they are attached only after those controls exist.
    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    Table->AfterInsert = [this](TBufDataset &) { TableAfterInsert(); };
    Table->AfterPost = [this](TBufDataset &) { TableAfterPost(); };

    buildGos2Tab();
    buildGos3Tab();
    buildResultTab();
    buildKtTabs();
    buildUmkTab();
    buildTaskTypesTab();
}

void TxpFGOS_WPOEditForm::FormCreate()
{
    // Both flags start down, so the FGOS tree and the competence grids are filled on the first
    // visit to their tab and not when the form opens.
    FgosTreeLoaded = false;
    CompetencesLoaded = false;
    UnitMode = 0;
    KitId = 0;
    PresetProgramLevel = 0;
    TxpDataModule &dm = dataModule();
    // The queries were created without a connection, so each must be given one before it can open.
    for (TqdmQuery *q : {qdmqryTrainingDirect.get(), EducProfiles_qdmQuery.get()}) {
        q->SetConnection(dm.qdmConnection());
        q->Open();
    }
    // A temporary table lives as long as the database session. Without the drop, a second form on
    // the same connection would fail on CREATE.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS program_lvl"));
    // Holds the levels offered by the level button and the names used by showLevelName. A null
    // education_level counts as 1. Levels 3 and 4 are not in the list, so a record of such a level
    // finds no name here.
    dm.ExecuteSQL(QStringLiteral(
        "CREATE TEMPORARY TABLE program_lvl AS \r\n"
        "SELECT ps.ps_id, ps.name, ps.abbreviation FROM preparation_structure ps \r\n"
        "  LEFT JOIN prep_struc_category pc ON ps.listener_category = pc.cid \r\n"
        "WHERE ps.education_level = 2 OR (coalesce(ps.education_level, 1) = 1 AND pc.name <> 'Адъюнкт') \r\n"
        "ORDER BY ps.ps_id"));
    cxFGOS_WPOPageControl->setCurrentWidget(cxTabSheetMain);
}

void TxpFGOS_WPOEditForm::FormShow()
{
    TxpEditForm::FormShow();
    LoadDemands();
    // Read after the base has shown the form, so the apply button appears just when the save
    // button does.
    ApplyButton->setVisible(SaveButton->isVisible());
}

// Looks the name up in the temporary table made by FormCreate. Setting the text can start
// LevelChange, so program_level must hold LevelId before this is called.
void TxpFGOS_WPOEditForm::showLevelName(qint32 LevelId)
{
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT name FROM program_lvl WHERE ps_id=") + QString::number(LevelId));
    Level->setText(name);
}

// --- new, load

void TxpFGOS_WPOEditForm::NewData()
{
    Busy = true;
    // The guard lowers Busy on every way out, an exception included; a Busy left up would keep
    // SettleDirection from ever acting on the user's choice.
    auto busyOff = qScopeGuard([this] { Busy = false; });
    TxpEditForm::NewData();
    cxCbxStatus->SetItemIndex(0);
    setField(QStringLiteral("Gen_GOS"), QStringLiteral("3++"));
    setField(QStringLiteral("by_competences"), true);
    setField(QStringLiteral("labour_intensity"), QVariant());
    // Set before the preset level below, because LevelChange gives its default volumes only to the
    // full-time form.
    setField(QStringLiteral("EduForm"), fgosFullTime());
    setField(QStringLiteral("dir_state"), true);
    setField(QStringLiteral("p_mastering_w"), 0);
    // A new standard is of a later generation: its inner pages as for one.
    applyGenerationRules(QStringLiteral("3++"));
    SetWeeksAndThirds(QVariant(), QVariant());
    // Has to be up before showLevelName runs for a preset level: LevelChange fills the default
    // volumes only while this flag is set.
    NewRecordFlag = true;
    // The files folder is named after the record key, which a new record does not have yet.
    // LoadData shows the tab again.
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetFiles), false);
    TaskQuestionSuppressed = true;
    RememberedDirection = 0;
    DirectionPending = false;
    roQualify->clear();
    clbTaskTypes->clear();
    edtCustomTaskType->clear();
    if (PresetProgramLevel != 0) {
        // The field comes before the name, since the text change makes LevelChange read it. The
        // level is then locked, as the opener of the form has fixed it.
        setField(QStringLiteral("program_level"), PresetProgramLevel);
        Level->setKeyValue(PresetProgramLevel);
        showLevelName(PresetProgramLevel);
        Level->setEnabled(false);
    }
    // Without a preset level nothing above changes the level text, so LevelChange may not have run
    // and the controls are brought up to date here.
    UpdateUnitControls();
    UpdateTaskTypesTab();
}

void TxpFGOS_WPOEditForm::LoadData()
{
    Busy = true;
    // Covers the ways out before the end, such as an exception; on the normal path Busy is lowered
    // by hand further down.
    auto busyOff = qScopeGuard([this] { Busy = false; });
    TxpEditForm::LoadData();
    applyGenerationRules(genText());
    TaskQuestionSuppressed = false;
    RememberedDirection = 0;
    DirectionPending = false;
    // The stored standard's qualification, as its direction shows it.
    ShowQualification();
    TField *level = Table->FieldByName(QStringLiteral("program_level"));
    // A null level is read as 0. The user is told about it, but loading goes on so that the level
    // can be filled in.
    const qint32 levelId = level->IsNull() ? 0 : level->AsInteger();
    if (levelId == 0)
        ShowInformation(QStringLiteral("Не заполнено поле \"Уровень образовательной программы\"."));
    const QString gen = Table->FieldByName(QStringLiteral("Gen_GOS"))->AsString().trimmed();
    cxcbxGen_GOS->setText(gen);
    for (QWidget *w : {KTYears, edtOOPWork2})
        if (w)
            w->setEnabled(false);
    QString rows;
    const QString id = QString::number(standardId());
    // The two demand tables are joined into one list only to learn whether the standard has any
    // rows; the ids themselves are not used.
    dataModule().GetDelimitedFromSQL(rows,
                                     QStringLiteral("select direct_demand3_id from direct_demand_3 where edu_direct_id = ") + id
                                         + QStringLiteral(" union all select direct_demand3a_id from direct_demand_3a where edu_direct_id = ")
                                         + id,
                                     u'\n');
    // Comes after applyGenerationRules and replaces what it set. For "3" and "3+" the box is
    // enabled, for "3++" only while no demand rows are stored, and for other values it is
    // disabled.
    ByCompetences->setEnabled(gen == QLatin1String("3") || gen == QLatin1String("3+")
                              || (gen == QLatin1String("3++") && rows.isEmpty()));
    if (gen == QLatin1String("2"))
        setField(QStringLiteral("by_competences"), false);
    Level->setKeyValue(levelId);
    if (levelId > 0)
        showLevelName(levelId);
    else
        Level->setText(QString());
    SetWeeksAndThirds(Table->FieldByName(QStringLiteral("holidays_w3"))->AsVariant(),
                      Table->FieldByName(QStringLiteral("reserve"))->AsVariant());
    // From now on LevelChange leaves the volumes alone, so picking another level for a stored
    // standard does not fill in defaults.
    NewRecordFlag = false;
    LoadKtFields();
    cxDBEdtHoursTotal->SetReadOnly(false);
    // "Сохранить и продолжить" loads again: the folder is registered once.
    Files->Clear();
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(QStringLiteral("edu_direct\\") + id + QStringLiteral("\\"), true, TColor(0x80000005), 7);
    Files->LoadData();
    Files->SetEditable(true);
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetFiles), true);
    UpdateCompetenceCaptions();
    UpdateTaskTypesTab();
    // UpdateTaskTypesTab has just decided whether the tab applies; the types are loaded only if it
    // does. An empty direction is passed as 0.
    if (cxFGOS_WPOPageControl->isTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetTaskType))) {
        const QVariant direction = cxDBLookupCBxTrDirect->GetEditValue();
        LoadTaskTypes(xp::varIsEmptyOrNull(direction) ? 0 : qint32(xp::varToInt64(direction)));
    }
    // The guard is dismissed because Busy goes down here, before the last steps of the method.
    busyOff.dismiss();
    Busy = false;
    // Mode 1 shows one staff panel and mode 2 the other; in other modes both stay as they are. The
    // pointers are tested because a panel may not have been created.
    if (UnitMode == 1 && pKadryReqSPO)
        pKadryReqSPO->setVisible(true);
    if (UnitMode == 2 && pKadryReqVO)
        pKadryReqVO->setVisible(true);
    UpdateCompetenceCaptions();
}

void TxpFGOS_WPOEditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
    // SaveData raises Accepted, and a table opened while it is up leaves the status, the
    // generation and the tabs as the user sees them.
    if (Accepted)
        return;
    if (!IsNewRecord()) {
        TField *state = Table->FieldByName(QStringLiteral("dir_state"));
        // A null state is shown as closed. If the new index reaches the status handler, that
        // handler writes nothing unless the table is being edited.
        cxCbxStatus->SetItemIndex(!state->IsNull() && state->AsBoolean() ? 0 : 1);
        const QString gen = Table->FieldByName(QStringLiteral("Gen_GOS"))->AsString();
        // The built-in list lacks these two generations. The IndexOf test keeps a repeated load
        // from adding the same entry twice.
        if ((gen == QLatin1String("2") || gen == QLatin1String("3")) && cxcbxGen_GOS->ItemList().IndexOf(gen) < 0)
            cxcbxGen_GOS->ItemList().Add(gen);
        // Another stored value leaves the box as it was; after buildUi that is "3++".
        if (gen == QLatin1String("2") || fgosIsLaterGeneration(gen))
            cxcbxGen_GOS->setText(gen);
        // The generation of a stored standard is locked here; pressing Delete in the direction box
        // unlocks it.
        cxcbxGen_GOS->setEnabled(false);
    }
    // Taken from the box and not from the record, so a new standard, which skips the branch above,
    // gets its tabs as well.
    const QString text = genText();
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetGOS2), text == QLatin1String("2"));
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetGOS3), fgosIsLaterGeneration(text));
}

void TxpFGOS_WPOEditForm::TableAfterInsert()
{
    // The status follows in NewData: a new standard is always in force.
    cxCbxStatus->SetItemIndex(0);
}

// --- generation, status, level

void TxpFGOS_WPOEditForm::applyGenerationRules(const QString &Gen)
{
    // A comparison of text, not of numbers: "3", "3+", "3++" and "4" come after "2", while an
    // empty text and "2" itself leave the pages untouched.
    if (!(Gen > QLatin1String("2")))
        return;
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetGOS2), false);
    // A value that passes the test above but is not known here, such as "5", hides the FGOS page,
    // keeps the old captions and disables the competence box.
    const bool known = fgosIsLaterGeneration(Gen) || Gen == QLatin1String("4");
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetGOS3), known);
    if (known) {
        cxFGOS_WPOPageControl->setTabText(cxFGOS_WPOPageControl->indexOf(cxTabSheetGOS3), QStringLiteral("Требования ФГОС-") + Gen);
        cxFGOS_WPOPageControl->setTabText(cxFGOS_WPOPageControl->indexOf(cxTabSheetTimes), QStringLiteral("Требования КТ ") + Gen);
    }
    // The inner tab controls may not exist yet, hence the test. Their bars are hidden and the
    // first page is selected, so the user cannot switch to another one.
    for (QTabWidget *inner : {PCKTReq, PCKadryReq})
        if (inner) {
            inner->tabBar()->setVisible(false);
            inner->setCurrentIndex(0);
        }
    ByCompetences->setEnabled(known);
}

void TxpFGOS_WPOEditForm::cxcbxGen_GOScxComboBoxPropertiesChange()
{
    applyGenerationRules(genText());
}

void TxpFGOS_WPOEditForm::cxcbxGen_GOScxComboBoxPropertiesEditValueChanged()
{
    // Writes only while the record is being edited, so filling the box on load does not start an
    // edit through setField. "2" is not written.
    if (tableEditing() && genText() > QLatin1String("2"))
        setField(QStringLiteral("Gen_GOS"), genText());
}

void TxpFGOS_WPOEditForm::cxCbxStatuscxComboBoxPropertiesChange()
{
    // setField would move a browsing table into edit state, so a status set by code during opening
    // must stop here.
    if (!tableEditing())
        return;
    if (cxCbxStatus->currentText() == QStringLiteral("Действующий"))
        setField(QStringLiteral("dir_state"), true);
    else if (cxCbxStatus->currentText() == QStringLiteral("Закрыт"))
        setField(QStringLiteral("dir_state"), false);
}

void TxpFGOS_WPOEditForm::ByCompetencescxEditPropertiesChange()
{
    // The tree depends on this setting, so the next switch to the FGOS tab builds it again.
    FgosTreeLoaded = false;
}

// Shows the qualification of the direction now in the box, and clears the text when there is no
// direction.
void TxpFGOS_WPOEditForm::ShowQualification()
{
    const QVariant direction = cxDBLookupCBxTrDirect->GetEditValue();
    QString qualification;
    if (!xp::varIsEmptyOrNull(direction))
        dataModule().GetStringFromSQL(qualification,
                                      QStringLiteral("SELECT qualification FROM training_directions WHERE training_direct_id = ")
                                          + QString::number(xp::varToInt64(direction)));
    roQualify->setText(qualification);
}

void TxpFGOS_WPOEditForm::cxDBLookupCBxTrDirectcxLookupComboBoxPropertiesChange()
{
    // The list closed on a new row: the direction is chosen. A step of the
    // arrows is only passing by: its task types wait until the box is left.
    const bool chosen = std::exchange(DirectionListClosed, false);
    // The qualification of the direction; the task types follow (their tab).
    ShowQualification();
    // The qualification is refreshed during loading too, but only a change made by the user leaves
    // a direction waiting to be settled.
    if (Busy)
        return;
    // Stepping over three rows with the arrows just keeps this flag up; SettleDirection then runs
    // once, for the row where the user stopped.
    DirectionPending = true;
    if (chosen)
        SettleDirection();
}

void TxpFGOS_WPOEditForm::SettleDirection()
{
    if (!DirectionPending)
        return;
    // Lowered before the checks, so leaving the box and then pressing save handles the same
    // direction once. A direction that fails the checks below is dropped, not kept for later.
    DirectionPending = false;
    const QVariant direction = cxDBLookupCBxTrDirect->GetEditValue();
    if (Busy || xp::varIsEmptyOrNull(direction) || xp::varToInt64(direction) <= 0
        || !cxFGOS_WPOPageControl->isTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetTaskType)))
        return;
    TaskTypesDirectionChange(qint32(xp::varToInt64(direction)));
}

void TxpFGOS_WPOEditForm::cxDBLookupCBxTrDirectKeyDown(int Key)
{
    if (Key == Qt::Key_Delete)
        cxcbxGen_GOS->setEnabled(true);
}

void TxpFGOS_WPOEditForm::LevelButtonClick()
{
    const qint32 key = SelectFromTable(QStringLiteral("program_lvl"), QStringLiteral("ps_id"),
                                       QStringLiteral("name AS \"Название\", abbreviation AS \"Сокращение\""), QString(),
                                       QString(), false, QVariant(), QStringLiteral("name"), QString());
    // Without a positive key nothing was chosen, and the old level stays.
    if (key <= 0)
        return;
    // The field is written before the name is shown, because the text change makes LevelChange
    // read it.
    setField(QStringLiteral("program_level"), key);
    Level->setKeyValue(key);
    showLevelName(key);
}

void TxpFGOS_WPOEditForm::LevelChange()
{
    // Uses the level in the record, not the text that changed. With no level the id is 0, and the
    // coalesce in the query gives 0 for a row that is not found.
    const qint32 levelId = Table->Active() && !fieldIsNull(QStringLiteral("program_level"))
                               ? Table->FieldByName(QStringLiteral("program_level"))->AsInteger()
                               : 0;
    QVariant v;
    dataModule().GetValueFromSQL(
        v, xp::format(QStringLiteral("select coalesce( (select ps.education_level from preparation_structure ps WHERE ps_id = %d),0);"),
                      {levelId}));
    // Levels 1 and 2 swap places: education_level 1 becomes mode 2, counted in credit units, and 2
    // becomes mode 1, counted in hours. The values 0, 3 and 4 keep their number, and any other
    // value leaves the mode as it was.
    switch (xp::varIsEmptyOrNull(v) ? 0 : int(xp::varToInt64(v))) {
    case 0: UnitMode = 0; break;
    case 1: UnitMode = 2; break;
    case 2: UnitMode = 1; break;
    case 3: UnitMode = 3; break;
    case 4: UnitMode = 4; break;
    default: break;
    }
    UpdateUnitControls();
    if (NewRecordFlag && levelId > 0 && UnitMode == 2 && EduForm->Text() == fgosFullTime()) {
        // Only empty fields receive a default, so a volume already entered is kept.
        if (fieldIsNull(QStringLiteral("year_load")))
            setField(QStringLiteral("year_load"), 70);
        if (fieldIsNull(QStringLiteral("labour_intensity"))) {
            QString okin;
            dataModule().GetStringFromSQL(okin, QStringLiteral("SELECT okin_level FROM preparation_structure WHERE ps_id = ")
                                                    + QString::number(levelId));
            // Lowered so that the search for part of the word works whatever the case. A text with
            // none of the three words sets neither years nor volume.
            okin = okin.toLower();
            if (okin.contains(QStringLiteral("бакалавр"))) {
                setField(QStringLiteral("p_mastering_y"), 4);
                setField(QStringLiteral("labour_intensity"), 240);
            } else if (okin.contains(QStringLiteral("магистр"))) {
                setField(QStringLiteral("p_mastering_y"), 2);
                setField(QStringLiteral("labour_intensity"), 120);
            } else if (okin.contains(QStringLiteral("специалит"))) {
                setField(QStringLiteral("p_mastering_y"), 5);
                setField(QStringLiteral("labour_intensity"), 300);
            }
        }
        // Runs for a volume entered before the level was chosen as well as for a default one. With
        // 240 credit units it gives 240 * 36 = 8640 hours and 240 / 1.5 = 160 weeks.
        if (!fieldIsNull(QStringLiteral("labour_intensity"))) {
            const double v = Table->FieldByName(QStringLiteral("labour_intensity"))->AsFloat();
            setField(QStringLiteral("hours_total"), qint64(std::ceil(v * 36.0)));
            setField(QStringLiteral("time_of_development"), qint64(std::ceil(v / 1.5)));
        }
    }
    UpdateCompetenceCaptions();
    UpdateTaskTypesTab();
}

// Sets the volume controls from UnitMode: mode 1 works in hours, the others in credit units. In
// mode 0, with no level known, the total and the yearly load are locked.
void TxpFGOS_WPOEditForm::UpdateUnitControls()
{
    cxDBEdtLabourIntens->setVisible(UnitMode != 1);
    cxDBEdtLabourIntens->setEnabled(UnitMode > 1);
    cxDBEdtHoursTotal->setVisible(UnitMode == 1);
    cxDBEdtHoursTotal->setEnabled(UnitMode != 0 && UnitMode != 2);
    const QString unit = UnitMode == 1 ? QStringLiteral("часов") : QStringLiteral("з.е.");
    cxLbTotalHrs->setText(unit);
    cxLbYearLoadUnit->setText(unit);
    cxDBEdtYearLoad->setEnabled(UnitMode != 0);
    // These two editors belong to another tab and may not have been created when this runs.
    if (edtOOPWork)
        edtOOPWork->setEnabled(UnitMode != 1);
    if (roOOPWorkHrs)
        roOOPWorkHrs->setEnabled(UnitMode == 1);
}

// --- volume edits

void TxpFGOS_WPOEditForm::cxDBEdtLabourIntenscxEditPropertiesEditValueChanged()
{
    // Only what the user typed: a text the record shows already is the record's own.
    if (!tableEditing() || UnitMode == 1 || cxDBEdtLabourIntens->text() == Table->FieldByName(QStringLiteral("labour_intensity"))->AsString())
        return;
    const QString text = cxDBEdtLabourIntens->text().trimmed();
    // An emptied volume empties both derived fields too, so no old hours or weeks remain beside
    // it.
    if (text.isEmpty()) {
        setField(QStringLiteral("hours_total"), QVariant());
        setField(QStringLiteral("time_of_development"), QVariant());
        return;
    }
    const double v = fgosNumber(text);
    // Rounds up to whole hours and weeks: 100 credit units give 3600 hours and 66.67, so 67,
    // weeks. Unreadable text counts as 0 and stores zeros.
    setField(QStringLiteral("hours_total"), qint64(std::ceil(v * 36.0)));
    setField(QStringLiteral("time_of_development"), qint64(std::ceil(v / 1.5)));
}

void TxpFGOS_WPOEditForm::cxDBEdtHoursTotalcxEditPropertiesEditValueChanged()
{
    // The counterpart of the credit unit handler for mode 1. A text equal to the stored value did
    // not come from typing and is ignored.
    if (UnitMode != 1 || !tableEditing() || cxDBEdtHoursTotal->text() == Table->FieldByName(QStringLiteral("hours_total"))->AsString())
        return;
    bool ok = false;
    const int h = cxDBEdtHoursTotal->text().trimmed().toInt(&ok);
    // Text that is not a whole number leaves the old volume. The quotient is stored unrounded: 100
    // hours give 2.777..., which SaveData later rounds to 2.8.
    if (ok)
        setField(QStringLiteral("labour_intensity"), h / 36.0);
}

void TxpFGOS_WPOEditForm::cxDBEdtHoursTotal1cxEditPropertiesEditValueChanged()
{
    const QString text = cxDBEdtHoursTotal1->text().trimmed();
    // Only warns and returns the focus; SaveButtonClick applies the same limit and stops the save.
    // 999 is accepted, 999,5 is not.
    if (!text.isEmpty() && fgosNumber(text) > 999) {
        ShowInformation(QStringLiteral("Слишком большое значение срока освоения ООП"));
        cxDBEdtHoursTotal1->setFocus();
    }
}

void TxpFGOS_WPOEditForm::KeyPressKeyPressEditor(QObject *Sender, QChar &Key)
{
    // The minus and the exponent letter are valid in a number, so they are refused here to keep
    // out negative values and forms such as 1e5.
    if (Key == u'-' || Key == u'E' || Key == u'e') {
        Key = QChar();
        return;
    }
    // A second comma is refused. The test needs the sender to be a line edit, since it looks at
    // the text already there.
    if (Key == u',')
        if (auto *edit = qobject_cast<QLineEdit *>(Sender); edit && edit->text().contains(u','))
            Key = QChar();
}

// --- tabs, access

void TxpFGOS_WPOEditForm::cxFGOS_WPOPageControlChange()
{
    QWidget *page = cxFGOS_WPOPageControl->currentWidget();
    // Built on the first visit and again whenever the flag has been lowered. It goes up after the
    // reload, so a reload ended by an exception is tried again on the next visit.
    if (!FgosTreeLoaded && page == cxTabSheetGOS3) {
        AddButton3M->setVisible(false);
        ReloadFgosTree();
        FgosTreeLoaded = true;
    }
    // With no level chosen the grids are not loaded and the flag stays down, so a visit after the
    // level is set still loads them.
    if (!CompetencesLoaded && page == cxTabSheetResult && UnitMode != 0) {
        LoadCompetenceGrid(CompetenceListA);
        LoadCompetenceGrid(CompetenceListB);
        CompetencesLoaded = true;
    }
}

void TxpFGOS_WPOEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // The page is shown only when there is a kit; FormCreate starts KitId at 0.
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(UMKPage), KitId > 0);
    const bool ro = Table->ReadOnly;
    // Some buttons may not have been created, so each pointer is tested. They are both hidden and
    // disabled when the table is read-only.
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, AddButton3, EditButton3, DeleteButton3})
        if (b) {
            b->setVisible(!ro);
            b->setEnabled(!ro);
        }
    // These stay hidden and disabled whatever the access rights are.
    for (TAdvGlowButton *b : {BtSetDisGroup, BtSetDisGroup3, AddButton3M, ImportExcel3})
        if (b) {
            b->setVisible(false);
            b->setEnabled(false);
        }
    Files->SetReadOnly(ro);
}

// --- validation, saving

bool TxpFGOS_WPOEditForm::ValidateData()
{
    // Called before the focus is set or a message appears, so that the user sees the field in
    // question.
    auto mainTab = [this] { cxFGOS_WPOPageControl->setCurrentWidget(cxTabSheetMain); };
    // A missing or null field counts as 0, and a fraction is cut off: a volume of 0.5 becomes 0
    // and fails the check for a positive value below.
    auto intOf = [this](const char *Name) -> qint64 {
        TField *f = Table->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? qint64(f->AsFloat()) : 0;
    };
    if (intOf("program_level") == 0) {
        mainTab();
        ShowInformation(QStringLiteral("Заполните поле \"Уровень образовательной программы\"."));
        return false;
    }
    if (fieldIsNull(QStringLiteral("Gen_GOS"))) {
        mainTab();
        ShowInformation(QStringLiteral("Заполните поле \"Поколение\"."));
        return false;
    }
    // Delete in the direction box leaves key 0: no direction either.
    if (fieldIsNull(QStringLiteral("training_direct_id")) || intOf("training_direct_id") == 0) {
        mainTab();
        if (cxDBLookupCBxTrDirect->isVisible() && cxDBLookupCBxTrDirect->isEnabled())
            cxDBLookupCBxTrDirect->setFocus();
        ShowInformation(QStringLiteral("Заполните поле \"Направление подготовки\"."));
        return false;
    }
    if (fieldIsNull(QStringLiteral("dir_state"))) {
        mainTab();
        if (cxCbxStatus->isVisible() && cxCbxStatus->isEnabled())
            cxCbxStatus->setFocus();
        ShowInformation(QStringLiteral("Заполните поле \"Статус\"."));
        return false;
    }
    // Asks whether the temporary table exists before counting, because a count on a missing table
    // would be an SQL error. The name is placed directly in the SQL, so only fixed names may be
    // passed.
    auto hasRows = [](const char *Name) {
        QVariant exists;
        dataModule().GetValueFromSQL(exists, QStringLiteral("select xp_exists_tmptable('") + QString::fromLatin1(Name)
                                                 + QStringLiteral("')"));
        if (xp::varIsEmptyOrNull(exists) || xp::varToInt64(exists) <= 0)
            return false;
        QVariant n;
        dataModule().GetValueFromSQL(n, QStringLiteral("select count(*) from ") + QString::fromLatin1(Name));
        return !xp::varIsEmptyOrNull(n) && xp::varToInt64(n) > 0;
    };
    // A standard may hold demands of one kind only: generation "2" must have no rows in
    // tmp_dd3_group, and a later one none in tmp_dd2_group.
    const bool gos2 = Table->FieldByName(QStringLiteral("Gen_GOS"))->AsString() == QLatin1String("2");
    if (gos2 ? hasRows("tmp_dd3_group") : hasRows("tmp_dd2_group")) {
        mainTab();
        if (cxcbxGen_GOS->isVisible() && cxcbxGen_GOS->isEnabled())
            cxcbxGen_GOS->setFocus();
        ShowInformation(gos2 ? QStringLiteral("Имеются данные на вкладке \"Требования ГОС-III\".")
                             : QStringLiteral("Имеются данные на вкладке \"Требования ГОС-II\"."));
        return false;
    }
    if (!CheckPercentFields()) {
        cxFGOS_WPOPageControl->setCurrentWidget(cxTabSheetStaff);
        return false;
    }
    // Any one of the three is enough: 0 years and 10 months give 10 and pass.
    if (intOf("p_mastering_y") + intOf("p_mastering_m") + intOf("p_mastering_w") <= 0) {
        mainTab();
        ShowWarning(QStringLiteral("Задайте срок освоения"));
        return false;
    }
    if (intOf("labour_intensity") <= 0) {
        mainTab();
        ShowWarning(QStringLiteral("Задайте трудоемкость"));
        return false;
    }
    // The development time is checked only for a standard in force; a closed one can be saved
    // without it.
    if (cxCbxStatus->currentText() == QStringLiteral("Действующий") && !CheckDevelopmentTime()) {
        cxFGOS_WPOPageControl->setCurrentWidget(cxTabSheetTimes);
        return false;
    }
    // The total row of the FGOS tree only warns.
    if (TotalRowNode
        && TotalRowNode->getValue(cxIntensColumn->ItemIndex()).toString()
               != Table->FieldByName(QStringLiteral("labour_intensity"))->AsString())
        ShowWarning(QStringLiteral("Суммарная трудоемкость не соответствует требуемой"));
    // The demands are edited in copies that another open form can reload. If they are no longer
    // this form's copies, saving is refused, not just warned about.
    if (!HoldsDemandCopies()) {
        ShowWarning(QStringLiteral("Требования стандарта с тех пор перезагружены другой открытой формой, "
                                   "поэтому сохранить их из этой формы нельзя. Закройте форму и откройте стандарт снова."));
        return false;
    }
    return true;
}

void TxpFGOS_WPOEditForm::SaveButtonClick()
{
    // A direction stepped to and saved without leaving the box is settled first.
    SettleDirection();
    const QString weeks = cxDBEdtHoursTotal1->text().trimmed();
    // Checked on the text in the editor, before the base save starts. An unreadable text counts as
    // 0 and passes this limit.
    if (!weeks.isEmpty() && fgosNumber(weeks) > 999) {
        ShowInformation(QStringLiteral("Слишком большое значение срока освоения ООП"));
        cxDBEdtHoursTotal1->setFocus();
        return;
    }
    TxpEditForm::SaveButtonClick();
}

void TxpFGOS_WPOEditForm::SaveData()
{
    Busy = true;
    auto busyOff = qScopeGuard([this] { Busy = false; });
    // Brings text still in an editor into the record before its fields are read below.
    if (tableEditing())
        Table->UpdateRecord();
    // The list is rebuilt on each save and taken before the steps below write to the record, so it
    // names the fields that were empty when the save began.
    NullFields.clear();
    for (const char *name : {"dir_reg_num", "dir_reg_date", "p_mastering_y", "p_mastering_m", "labour_intensity", "hours_total",
                             "theoretical_training", "holidays", "kt_time", "teaching_load", "auditorium_min", "auditorium_max"})
        if (fieldIsNull(QString::fromLatin1(name)))
            NullFields << QString::fromLatin1(name);
    if (!fieldIsNull(QStringLiteral("labour_intensity"))) {
        // Keeps one decimal: 41.25 becomes 412.5, is rounded to 413 and stored as 41.3.
        const double v = Table->FieldByName(QStringLiteral("labour_intensity"))->AsFloat();
        // Halves away from zero.
        setField(QStringLiteral("labour_intensity"), std::round(v * 10.0) / 10.0);
    }
    // Has to come before the base save, so that the values written here are posted with the
    // record.
    SaveKtFields();
    // A blank number is stored as null, any other text just as it was typed.
    if (edtKTNum)
        setField(QStringLiteral("kt_code"), edtKTNum->text().trimmed().isEmpty() ? QVariant() : QVariant(edtKTNum->text()));
    // Raised before the base save, so that a reopening of the table does not reset the boxes and
    // tabs in TableAfterOpen.
    Accepted = true;
    if (Table->FieldByName(QStringLiteral("Gen_GOS"))->AsString() == QLatin1String("2"))
        CheckGos2Totals();
    else
        CheckFgosTotals();
    // The record, its rows and its task types go in the base save's one
    // transaction (after its post): when the rows fail nothing is stored, and
    // a new record stays new with the rows kept in the copies for the next save.
    TxpEditForm::SaveData();
    if (edtYearLoad)
        edtYearLoad->setText(Table->FieldByName(QStringLiteral("year_load"))->AsString());
}

void TxpFGOS_WPOEditForm::ApplyButtonClick()
{
    // Comes first because settling the direction can still change the task types that are about to
    // be saved.
    SettleDirection();
    // Moving the focus makes the editor in use finish its input before the record is checked.
    ApplyButton->setFocus();
    if (tableEditing())
        Table->UpdateRecord();
    const xp::TWaitCursor waitCursor;
    if (!ValidateData())
        return;
    // The record is saved, then read back, and the demands follow last, since a new standard gets
    // its key only with the save.
    SaveData();
    LoadData();
    LoadDemands();
    // The copies were made anew with the stored keys: the next visit of the
    // FGOS tab builds the tree from them.
    FgosTreeLoaded = false;
    // Lowered after the reload, because LoadData itself can write to the record through setField.
    Modified = false;
    cxFGOS_WPOPageControl->setCurrentWidget(cxTabSheetMain);
}
