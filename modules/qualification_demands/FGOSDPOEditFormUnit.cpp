#include "FGOSDPOEditFormUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const kDpoActive = "Действующий";
const char *const kDpoClosed = "Закрыт";

} // namespace

TFGOSDPOEditForm::TFGOSDPOEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TFGOSDPOEditForm::buildUi()
{
    setObjectName(QStringLiteral("FGOSDPOEditForm"));
    setWindowTitle(QStringLiteral("Дополнительная профессиональная программа"));
    Table->SetTableName(QStringLiteral("edu_direction"));
    Table->KeyField = QStringLiteral("edu_direct_id");

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    cxPageControl = new QTabWidget(ClientPanel);
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    layout->addWidget(cxPageControl);
    cxTabSheetMain = new QWidget(cxPageControl);
    cxTabSheetMain->setObjectName(QStringLiteral("cxTabSheetMain"));
    cxPageControl->addTab(cxTabSheetMain, QStringLiteral("Главная"));
    cxTabSheetFiles = new QWidget(cxPageControl);
    cxTabSheetFiles->setObjectName(QStringLiteral("cxTabSheetFiles"));
    cxPageControl->addTab(cxTabSheetFiles, QStringLiteral("Файлы"));

    auto *grid = new QGridLayout(cxTabSheetMain);
    int row = 0;
    auto add = [&](const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, cxTabSheetMain);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(Editor, row++, 1);
    };
    auto text = [this](const char *Name, const char *Field, int MaxLength) {
        auto *e = new TcxDBTextEdit(cxTabSheetMain);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        e->SetMaxLength(MaxLength);
        return e;
    };
    auto spin = [this](const char *Name, int Maximum) {
        auto *s = new QSpinBox(cxTabSheetMain);
        s->setObjectName(QString::fromLatin1(Name));
        s->setRange(0, Maximum);
        return s;
    };

    cxDBEdtProgramName = text("cxDBEdtProgramName", "program_name", 300);
    add(QStringLiteral("Название образовательной программы"), cxDBEdtProgramName);
    Level = new TqdmButtonEdit(cxTabSheetMain);
    Level->setObjectName(QStringLiteral("Level"));
    Level->setReadOnly(true);
    Level->setBtnVisible(true);
    add(QStringLiteral("Уровень"), Level);
    cxCbxProgramType = new TcxComboBox(cxTabSheetMain);
    cxCbxProgramType->setObjectName(QStringLiteral("cxCbxProgramType"));
    cxCbxProgramType->setStyle(TComboBoxStyle::csDropDownList);
    cxCbxProgramType->addItems(
        {QString(), QStringLiteral("повышение квалификации"), QStringLiteral("профессиональная переподготовка")});
    cxCbxProgramType->loaded();
    add(QStringLiteral("Вид программы"), cxCbxProgramType);
    EduForm = new TcxDBCombobox(cxTabSheetMain);
    EduForm->setObjectName(QStringLiteral("EduForm"));
    for (const QString &i : {QStringLiteral("Очное"), QStringLiteral("Очно-заочное (вечернее)"), QStringLiteral("Заочное")})
        EduForm->Items().Add(i);
    EduForm->SetDataSource(DataSource);
    EduForm->SetDataField(QStringLiteral("EduForm"));
    add(QStringLiteral("Форма обучения"), EduForm);
    cxDBEdtPrefixComp = text("cxDBEdtPrefixComp", "prefix_comp", 10);
    add(QStringLiteral("Префикс компетенции"), cxDBEdtPrefixComp);
    cxDBEdtRegNum = text("cxDBEdtRegNum", "dir_reg_num", 15);
    add(QStringLiteral("Регистрационный номер"), cxDBEdtRegNum);
    cxDBDtEdtRegDate = new TcxRxDBDateEdit(cxTabSheetMain);
    cxDBDtEdtRegDate->setObjectName(QStringLiteral("cxDBDtEdtRegDate"));
    cxDBDtEdtRegDate->SetDataSource(DataSource);
    cxDBDtEdtRegDate->SetDataField(QStringLiteral("dir_reg_date"));
    add(QStringLiteral("Дата регистрации"), cxDBDtEdtRegDate);
    {
        auto *w = new QWidget(cxTabSheetMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        RxDBSpinEdit1 = spin("RxDBSpinEdit1", 10);
        RxDBSpinEdit2 = spin("RxDBSpinEdit2", 12);
        RxDBSpinEdit3 = spin("RxDBSpinEdit3", 52);
        h->addWidget(RxDBSpinEdit1);
        h->addWidget(new QLabel(QStringLiteral("месяцев"), w));
        h->addWidget(RxDBSpinEdit2);
        h->addWidget(new QLabel(QStringLiteral("недель"), w));
        h->addWidget(RxDBSpinEdit3);
        h->addStretch(1);
        add(QStringLiteral("Нормативный срок освоения, лет"), w);
    }
    RxDBSpinEdit4 = spin("RxDBSpinEdit4", 20000);
    add(QStringLiteral("Всего часов"), RxDBSpinEdit4);
    cxCbxStatus = new TcxComboBox(cxTabSheetMain);
    cxCbxStatus->setObjectName(QStringLiteral("cxCbxStatus"));
    cxCbxStatus->setStyle(TComboBoxStyle::csDropDownList);
    cxCbxStatus->addItems({QString::fromUtf8(kDpoActive), QString::fromUtf8(kDpoClosed)});
    cxCbxStatus->loaded();
    cxCbxStatus->setCurrentIndex(-1);
    add(QStringLiteral("Статус"), cxCbxStatus);
    Description = new TcxDBMemo(cxTabSheetMain);
    Description->setObjectName(QStringLiteral("Description"));
    Description->SetDataSource(DataSource);
    Description->SetDataField(QStringLiteral("description"));
    add(QStringLiteral("Описание"), Description);
    grid->setColumnStretch(1, 1);

    Files = new TxpFilesFrame(cxTabSheetFiles);
    Files->setObjectName(QStringLiteral("Files"));
    (new QVBoxLayout(cxTabSheetFiles))->addWidget(Files);
    resize(640, 520);
}

int TFGOSDPOEditForm::MatchRecordPath(const QString &Path)
{
    // Only programmes of the additional education: the standard's form
    // claims the other records of the same folder.
    const int id = ExtractID(QStringLiteral("^edu_direct\\\\(\\d+)\\\\$"), Path);
    if (id <= 0)
        return 0;
    return xp::sqlInt(QStringLiteral("SELECT count(*) FROM edu_direction ed JOIN preparation_structure ps ON "
                                     "ps.ps_id = ed.program_level WHERE ps.education_level = 3 AND ed.edu_direct_id = ")
                      + QString::number(id))
                   > 0
               ? id
               : 0;
}

void TFGOSDPOEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS program_lvl"));
    dm.ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE program_lvl AS SELECT ps_id, name, abbreviation FROM "
                                 "preparation_structure WHERE education_level = 3 ORDER BY ps_id"));
    Level->setConnection(dm.qdmConnection());
    Level->setDBTableName(QStringLiteral("program_lvl"));
    Level->setDBKeyFieldName(QStringLiteral("ps_id"));
    Level->setDBFields(QStringLiteral("name \"Название\""));
    Level->setDBLookFieldName(QStringLiteral("\"Название\""));
    Level->setDBLookUpCaption(QStringLiteral("Уровень образовательной программы"));
}

void TFGOSDPOEditForm::setField(const QString &Name, const QVariant &Value)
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

int TFGOSDPOEditForm::fieldInt(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TFGOSDPOEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    if (m_handlersAttached)
        return;
    m_handlersAttached = true;
    for (QSpinBox *s : {RxDBSpinEdit1, RxDBSpinEdit2, RxDBSpinEdit3})
        connect(s, &QSpinBox::valueChanged, this, [this] { Guard(QStringLiteral("CalcHours"), [this] { CalcHours(); }); });
    connect(RxDBSpinEdit4, &QSpinBox::valueChanged, this,
            [this] { Guard(QStringLiteral("RxDBSpinEdit4Change"), [this] { RxDBSpinEdit4Change(); }); });
}

void TFGOSDPOEditForm::CalcHours()
{
    RxDBSpinEdit4->setValue((RxDBSpinEdit1->value() * 48 + RxDBSpinEdit2->value() * 4 + RxDBSpinEdit3->value()) * 36);
}

void TFGOSDPOEditForm::RxDBSpinEdit4Change()
{
    setField(QStringLiteral("labour_intensity"), RxDBSpinEdit4->value() / 36.0);
}

void TFGOSDPOEditForm::NewData()
{
    TxpEditForm::NewData();
    cxPageControl->setTabVisible(cxPageControl->indexOf(cxTabSheetFiles), false);
    int direction =
        xp::sqlInt(QStringLiteral("SELECT min(training_direct_id) FROM training_directions WHERE qualification='ДПО' "));
    if (direction == 0)
        direction = xp::sqlInt(QStringLiteral(
            "INSERT INTO training_directions (training_direct, \"Gen_GOS\", training_index, qualification) "
            "VALUES ('направления подготовки', '3+', 'нет', 'ДПО') RETURNING training_direct_id"));
    setField(QStringLiteral("training_direct_id"), direction);
    setField(QStringLiteral("Gen_GOS"), QStringLiteral("3+"));
    setField(QStringLiteral("EduForm"), QStringLiteral("Очное"));
    cxCbxStatus->setCurrentIndex(0);
}

void TFGOSDPOEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *state = Table->FindField(QStringLiteral("dir_state"));
    cxCbxStatus->setCurrentIndex(state && !state->IsNull() && state->AsBoolean() ? 0 : 1);
    const int type = fieldInt(QStringLiteral("program_type"));
    cxCbxProgramType->setCurrentIndex(type >= 0 && type < cxCbxProgramType->count() ? type : 0);
    Level->ShowValueOf(fieldInt(QStringLiteral("program_level")));
    RxDBSpinEdit1->setValue(fieldInt(QStringLiteral("p_mastering_y")));
    RxDBSpinEdit2->setValue(fieldInt(QStringLiteral("p_mastering_m")));
    RxDBSpinEdit3->setValue(fieldInt(QStringLiteral("p_mastering_w")));
    RxDBSpinEdit4->setValue(fieldInt(QStringLiteral("hours_total")));
    const QString id = QString::number(xp::varToInt64(ID));
    Files->Clear();
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(QStringLiteral("edu_direct\\") + id + QStringLiteral("\\"), true, TColor(0x80000005), 7);
    Files->LoadData();
    Files->SetEditable(true);
    cxPageControl->setTabVisible(cxPageControl->indexOf(cxTabSheetFiles), true);
}

bool TFGOSDPOEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    auto refuse = [this](QWidget *Focus, const QString &Text, bool Warning) {
        cxPageControl->setCurrentWidget(cxTabSheetMain);
        if (Focus)
            Focus->setFocus();
        if (Warning)
            ShowWarning(Text);
        else
            ShowInformation(Text);
        return false;
    };
    if (cxCbxStatus->currentIndex() < 0)
        return refuse(cxCbxStatus, QStringLiteral("Заполните поле \"Статус\"."), false);
    if (Level->KeyValue() == 0)
        return refuse(Level, QStringLiteral("Заполните поле Уровень"), false);
    if (cxCbxProgramType->currentIndex() <= 0)
        return refuse(cxCbxProgramType, QStringLiteral("Заполните поле \"Вид программы\"."), false);
    if (RxDBSpinEdit1->value() + RxDBSpinEdit2->value() + RxDBSpinEdit3->value() == 0)
        return refuse(nullptr, QStringLiteral("Задайте срок освоения"), true);
    return true;
}

void TFGOSDPOEditForm::SaveData()
{
    setField(QStringLiteral("dir_state"), cxCbxStatus->currentIndex() == 0);
    setField(QStringLiteral("program_level"), Level->KeyValue());
    setField(QStringLiteral("program_type"), cxCbxProgramType->currentIndex());
    setField(QStringLiteral("p_mastering_y"), RxDBSpinEdit1->value());
    setField(QStringLiteral("p_mastering_m"), RxDBSpinEdit2->value());
    setField(QStringLiteral("p_mastering_w"), RxDBSpinEdit3->value());
    setField(QStringLiteral("hours_total"), RxDBSpinEdit4->value());
    Accepted = true;
    TxpEditForm::SaveData();
}
