#include "xpAwardsChooseFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

TxpAwardsChooseForm::TxpAwardsChooseForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpAwardsChooseForm::~TxpAwardsChooseForm() = default;

void TxpAwardsChooseForm::buildUi()
{
    setObjectName(QStringLiteral("xpAwardsChooseForm"));
    setWindowTitle(QStringLiteral("Справочники наград"));
    resize(640, 460);
    auto *column = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    cxLabel1 = new QLabel(QStringLiteral("Справочники наград"), ClientArea());
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxComboBoxCatalogsAdwards = new TcxComboBox(ClientArea());
    cxComboBoxCatalogsAdwards->setObjectName(QStringLiteral("cxComboBoxCatalogsAdwards"));
    for (const QString &item :
         {QStringLiteral("101855_Общероссийский классификатор информации о населении (фасет Государственные награды РФ)"),
          QStringLiteral("101866_Общероссийский классификатор информации о населении (фасет ведомственные награды, "
                         "установленные ФОИВ РФ)"),
          QStringLiteral("101867_Общероссийский классификатор информации о населении (фасет ведомственные награды СССР)"),
          QStringLiteral("Введение наименования вручную")})
        cxComboBoxCatalogsAdwards->addItem(item);
    cxComboBoxCatalogsAdwards->setCurrentIndex(-1);
    top->addWidget(cxLabel1);
    top->addWidget(cxComboBoxCatalogsAdwards, 1);
    column->addLayout(top);

    AwardsGrid = new TxpTreeList(ClientArea());
    AwardsGrid->setObjectName(QStringLiteral("AwardsGrid"));
    AwardsGrid->setOptionsData({});
    auto add = [this](const char *name, const QString &caption, int width) {
        TcxTreeListColumn *c = AwardsGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->setWidth(width);
        return c;
    };
    add("AwardsGridColumnCode", QStringLiteral("Код"), 80);
    add("AwardsGridColumnName", QStringLiteral("Название"), 480);
    add("AwardsGridColumnIdOkin", QString(), 40)->setVisible(false);
    AwardsGrid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("AwardsGridLoaded"), [this] { AwardsGridLoaded(); }); });
    AwardsGrid->loaded();
    column->addWidget(AwardsGrid, 1);

    auto *manual = new QGridLayout;
    LabelCode = new QLabel(QStringLiteral("Код"), ClientArea());
    LabelCode->setObjectName(QStringLiteral("LabelCode"));
    EditCode = new QLineEdit(ClientArea());
    EditCode->setObjectName(QStringLiteral("EditCode"));
    LabelName = new QLabel(QStringLiteral("Название"), ClientArea());
    LabelName->setObjectName(QStringLiteral("LabelName"));
    EditTextAward = new QLineEdit(ClientArea());
    EditTextAward->setObjectName(QStringLiteral("EditTextAward"));
    manual->addWidget(LabelCode, 0, 0);
    manual->addWidget(EditCode, 0, 1);
    manual->addWidget(LabelName, 1, 0);
    manual->addWidget(EditTextAward, 1, 1);
    column->addLayout(manual);
    for (QWidget *w : {static_cast<QWidget *>(LabelCode), static_cast<QWidget *>(EditCode),
                       static_cast<QWidget *>(LabelName), static_cast<QWidget *>(EditTextAward)})
        w->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonChooseAward = new TAdvGlowButton(ClientArea());
    ButtonChooseAward->setObjectName(QStringLiteral("ButtonChooseAward"));
    ButtonChooseAward->setText(QStringLiteral("Выбрать"));
    ButtonChooseAward->setEnabled(false);
    ButtonCancel = new TAdvGlowButton(ClientArea());
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setText(QStringLiteral("Отменить"));
    ButtonCancel->setProperty("cancel", true);
    buttons->addWidget(ButtonChooseAward);
    buttons->addWidget(ButtonCancel);
    column->addLayout(buttons);

    connect(cxComboBoxCatalogsAdwards, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cxComboBoxCatalogsAdwardsPropertiesChange"),
              [this] { cxComboBoxCatalogsAdwardsPropertiesChange(); });
    });
    connect(ButtonChooseAward, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ButtonChooseAwardClick"), [this] { ButtonChooseAwardClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ButtonCancelClick"), [this] { ButtonCancelClick(); }); });
}

void TxpAwardsChooseForm::AwardsGridLoaded()
{
    AwardsGridColumnCode = AwardsGrid->ColumnByName(QStringLiteral("AwardsGridColumnCode"));
    AwardsGridColumnName = AwardsGrid->ColumnByName(QStringLiteral("AwardsGridColumnName"));
    AwardsGridColumnIdOkin = AwardsGrid->ColumnByName(QStringLiteral("AwardsGridColumnIdOkin"));
}

void TxpAwardsChooseForm::FormShow()
{
    TxpForm::FormShow();
    if (IdOkin < 1) {
        if (!AwardName.isEmpty()) {
            cxComboBoxCatalogsAdwards->setCurrentIndex(ManualIndex);
            EditTextAward->setText(AwardName);
            EditCode->setText(Code);
        } else {
            cxComboBoxCatalogsAdwards->setCurrentIndex(0);
        }
        return;
    }
    const QVariant code = xp::sqlValue(
        QStringLiteral("SELECT nr.code FROM okin o, okin_razdel nr where nr.idrazdel=o.idrazdel and o.idokin=")
        + QString::number(IdOkin));
    if (xp::varIsEmptyOrNull(code))
        return;
    const QString text = code.toString();
    cxComboBoxCatalogsAdwards->setCurrentIndex(text == QLatin1String("55")   ? 0
                                               : text == QLatin1String("66") ? 1
                                               : text == QLatin1String("67") ? 2
                                                                             : -1);
}

void TxpAwardsChooseForm::cxComboBoxCatalogsAdwardsPropertiesChange()
{
    const int index = cxComboBoxCatalogsAdwards->currentIndex();
    if (index < 0)
        return;
    ButtonChooseAward->setEnabled(true);
    const bool manual = index == ManualIndex;
    for (QWidget *w : {static_cast<QWidget *>(LabelName), static_cast<QWidget *>(LabelCode),
                       static_cast<QWidget *>(EditCode), static_cast<QWidget *>(EditTextAward)})
        w->setVisible(manual);
    AwardsGrid->setVisible(!manual);
    if (manual)
        return;
    static const qint32 codes[] = {55, 66, 67};
    RazdelCode = codes[index];
    AwardsGrid->Clear();
    AwardsGrid->BeginUpdate();
    TcxTreeListNode *focus = nullptr;
    try {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT o.idokin, o.code, o.name FROM okin o, okin_razdel r where o.idrazdel=r.idrazdel "
                           "and r.code='")
            + QString::number(RazdelCode) + QStringLiteral("' order by o.name;"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = AwardsGrid->Add();
            const qint32 key = q->FieldByName(QStringLiteral("idokin"))->AsInteger();
            node->setValue(AwardsGridColumnIdOkin->ItemIndex(), key);
            node->setValue(AwardsGridColumnCode->ItemIndex(), q->FieldByName(QStringLiteral("code"))->AsString());
            node->setValue(AwardsGridColumnName->ItemIndex(), q->FieldByName(QStringLiteral("name"))->AsString());
            if (key == IdOkin && !focus)
                focus = node;
        }
    } catch (...) {
        AwardsGrid->EndUpdate();
        throw;
    }
    AwardsGrid->EndUpdate();
    if (!focus)
        focus = AwardsGrid->GetFirstNode();
    if (focus)
        AwardsGrid->SetFocusedNode(focus);
}

void TxpAwardsChooseForm::ButtonChooseAwardClick()
{
    const int index = cxComboBoxCatalogsAdwards->currentIndex();
    if (index < 0)
        return;
    Chosen = true;
    if (index == ManualIndex) {
        AwardName = EditTextAward->text();
        Code = EditCode->text();
    } else if (TcxTreeListNode *node = AwardsGrid->GetFocusedNode()) {
        IdOkin = qint32(xp::varToInt64(node->getValue(AwardsGridColumnIdOkin->ItemIndex())));
        Code = xp::varToStr(node->getValue(AwardsGridColumnCode->ItemIndex()));
        AwardName = xp::varToStr(node->getValue(AwardsGridColumnName->ItemIndex()));
    }
    SetModalResult(mrOk);
}

void TxpAwardsChooseForm::ButtonCancelClick()
{
    Chosen = false;
    SetModalResult(mrCancel);
}
