#include "xpIntegrationExchangeFormUnit.h"

#include "BufDataset.h"
#include "Clock.h"
#include "Exception.h"
#include "IntegrationSections.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PortalWebApi.h"
#include "Routines.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpGuardCore.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QVBoxLayout>

namespace {

int g_pageRetryPauseMs = 100;

// The first "%s" outside string literals and quoted names.
qsizetype photoTokenPos(const QString &Text)
{
    QChar quote;
    for (qsizetype i = 0; i + 1 < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'%' && Text.at(i + 1) == u's')
            return i;
    }
    return -1;
}

} // namespace

const std::array<const char16_t *, TxpIntegrationExchangeForm::CategoryCount> &TxpIntegrationExchangeForm::CategoryTexts()
{
    static const std::array<const char16_t *, CategoryCount> texts{
        u"Передача данных по организационной структуре",
        u"Передача информации по постоянному и переменному составу",
        u"Передача сведений о деятельности аттестационных комиссий",
        u"Передача сведений по несекретным НИР и ОКР",
        u"Передача учебных планов и программ",
        u"Передача сведений о прохождении производственной практики и стажировке в войсках",
        u"Передача сведений профессионального психологического отбора",
        u"Передача сведений по лицензированию и аккредитации",
        u"Передача квалификационных требований",
        u"Передача сведений об успеваемости",
        u"Передача сведений об учебных занятиях по расписанию",
        u"Передача сведений об учебно-матриальной базе",
    };
    return texts;
}

TxpIntegrationExchangeForm::TxpIntegrationExchangeForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpIntegrationExchangeForm::~TxpIntegrationExchangeForm() = default;

void TxpIntegrationExchangeForm::buildUi()
{
    setObjectName(QStringLiteral("IntegrationExchangeForm"));
    UnitName = QStringLiteral("xpIntegrationExchangeFormUnit");
    setWindowTitle(QStringLiteral("Подготовка данных для обмена с АСУ \"Diveruzuzi-DEZ\""));
    auto *layout = new QVBoxLayout(ClientArea());

    auto *period = new QHBoxLayout;
    lblBeginDate = new QLabel(QStringLiteral("Период с"), ClientArea());
    lblBeginDate->setObjectName(QStringLiteral("lblBeginDate"));
    BeginDate = new TcxDateEdit(ClientArea());
    BeginDate->setObjectName(QStringLiteral("BeginDate"));
    lblBeginDate->setBuddy(BeginDate);
    lblEndDate = new QLabel(QStringLiteral("по"), ClientArea());
    lblEndDate->setObjectName(QStringLiteral("lblEndDate"));
    EndDate = new TcxDateEdit(ClientArea());
    EndDate->setObjectName(QStringLiteral("EndDate"));
    lblEndDate->setBuddy(EndDate);
    period->addWidget(lblBeginDate);
    period->addWidget(BeginDate);
    period->addWidget(lblEndDate);
    period->addWidget(EndDate);
    period->addStretch();
    layout->addLayout(period);

    ExportItems = new QGroupBox(QStringLiteral("Состав данных для экспорта"), ClientArea());
    ExportItems->setObjectName(QStringLiteral("ExportItems"));
    auto *items = new QVBoxLayout(ExportItems);
    All = new QCheckBox(QStringLiteral("Выбрать все"), ExportItems);
    All->setObjectName(QStringLiteral("All"));
    items->addWidget(All);
    ExportCategories = new TcxCheckListBox(ExportItems);
    ExportCategories->setObjectName(QStringLiteral("ExportCategories"));
    for (const char16_t *text : CategoryTexts()) {
        auto *item = new QListWidgetItem(QString::fromUtf16(text), ExportCategories);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ExportCategories->setMinimumSize(560, 12 * ExportCategories->sizeHintForRow(0) + 8);
    items->addWidget(ExportCategories);
    layout->addWidget(ExportItems, 1);

    cbWithoutPhoto = new QCheckBox(QStringLiteral("Фото л/д пост. и перем. состава"), ClientArea());
    cbWithoutPhoto->setObjectName(QStringLiteral("cbWithoutPhoto"));
    layout->addWidget(cbWithoutPhoto);

    auto *buttons = new QHBoxLayout;
    btnCreate = new QPushButton(QStringLiteral("Создать"), ClientArea());
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setProperty("cancel", true);
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    FileSaveDialog = new QFileDialog(this, QStringLiteral("Сохранить файл"));
    FileSaveDialog->setObjectName(QStringLiteral("FileSaveDialog"));
    FileSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FileSaveDialog->setFileMode(QFileDialog::AnyFile);
    FileSaveDialog->setDefaultSuffix(QStringLiteral("xml"));
    FileSaveDialog->setNameFilters(xp::filterToNameFilters(QStringLiteral("Файлы XML (*.xml)|*.xml")));

    connect(All, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("AllPropertiesChange"), [this] { AllPropertiesChange(); }); });
    connect(btnCreate, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCreateClick"), [this] { btnCreateClick(); }); });
    connect(btnClose, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCloseClick"), [this] { btnCloseClick(); }); });
}

QString TxpIntegrationExchangeForm::GetAccessGroup() const
{
    return QStringLiteral("Настройка");
}

QString TxpIntegrationExchangeForm::GetAccessSection() const
{
    return QStringLiteral("Резервное копирование");
}

void TxpIntegrationExchangeForm::SetAccess()
{
    TxpForm::SetAccess();
    btnCreate->setEnabled(!ReadOnly);
}

void TxpIntegrationExchangeForm::FormCreate()
{
    TxpForm::FormCreate();
    EndDate->setDate(xp::today());
}

void TxpIntegrationExchangeForm::FormShow()
{
    TxpForm::FormShow();
    All->setChecked(true);
    AllPropertiesChange();
}

void TxpIntegrationExchangeForm::AllPropertiesChange()
{
    const Qt::CheckState state = All->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < ExportCategories->count(); ++i)
        ExportCategories->item(i)->setCheckState(state);
}

void TxpIntegrationExchangeForm::btnCloseClick()
{
    close();
}

void TxpIntegrationExchangeForm::SetPageRetryPause(int Ms)
{
    g_pageRetryPauseMs = Ms;
}

void TxpIntegrationExchangeForm::btnCreateClick()
{
    int weights = 0;
    int checked = 0;
    for (int i = 0; i < CategoryCount; ++i) {
        if (ExportCategories->item(i)->checkState() == Qt::Checked) {
            ++checked;
            weights += CategoryWeights[size_t(i)];
        }
    }
    if (checked == 0) {
        ShowWarning(QStringLiteral("Не выбран ни один раздел"));
        return;
    }
    const QString fileName = xp::runFileDialog(*FileSaveDialog);
    if (fileName.isEmpty())
        return;

    TxpDataModule &dm = dataModule();
    const TxpUserInfo *user = xpApp().GetUserInfo();
    QVariant id;
    dm.GetValueFromSQL(id, xp::format(QStringLiteral(
                                          "insert into external_exchange_log(who_made,when_made,direction,external_system,"
                                          "hash,parameters,result,completed) values (%0:d,now(),'E','svo',null,null,null,"
                                          "false) returning id"),
                                      {user ? user->Mid : 0}));
    const int logId = id.toInt();

    // The model and the progress window go on every way out.
    auto indicator = std::make_unique<TxpFindIndicatorForm>(this);
    auto release = qScopeGuard([this, &indicator] {
        FModel.reset();
        if (indicator)
            indicator->close();
        indicator.reset();
    });
    indicator->setWindowTitle(QStringLiteral("Выгрузка..."));
    indicator->SetTitle(QStringLiteral("Идет выгрузка данных"));
    indicator->SetMax(2 * weights);
    indicator->SetPosition(1);
    indicator->show();
    QApplication::processEvents();

    FModel = std::make_unique<TxpIntegrationModel>();
    FModel->StartRun();
    TKeyValueList periodValues;
    periodValues.SetValue(QStringLiteral("BeginDate"), SqlDateLiteral(BeginDate->Date()));
    periodValues.SetValue(QStringLiteral("EndDate"), SqlDateLiteral(EndDate->Date()));

    indicator->SetDetail(QString());
    for (int category = 0; category < CategoryCount; ++category) {
        if (ExportCategories->item(category)->checkState() != Qt::Checked)
            continue;
        indicator->SetDetail(QString::fromUtf16(CategoryTexts()[size_t(category)]));
        if (category == 7)
            PrepareWebIndicators();
        for (const TxpIntegrationSection &section : IntegrationSections()) {
            if (section.Category != category)
                continue;
            QString query = section.QueryText();
            if (section.Code == QLatin1String("all_people"))
                query = PhotoQuery(query);
            ExportSection(section.ObjType, periodValues.Expand(query), section.Descriptions, section.Code,
                          section.Title, section.HasTitle() ? indicator.get() : nullptr);
        }
    }

    indicator->SetTitle(QStringLiteral("Сохранение"));
    indicator->SetDetail(QStringLiteral("формирование XML"));
    FModel->ResolveClassifierRefs();
    QStringList document;
    FModel->WriteModelFile(document);
    indicator->SetDetail(QStringLiteral("запись в файл"));
    TxpIntegrationModel::SaveModelFile(document, fileName);
    const QString hash = TxpIntegrationModel::ModelTextHash(document);
    dm.ExecuteSQL(xp::format(QStringLiteral("update external_exchange_log set hash=%1:s,completed=true where id=%0:d; "),
                             {logId, SqlStringLiteral(hash)}));

    release.dismiss();
    FModel.reset();
    indicator->close();
    indicator.reset();
    ShowInformation(QStringLiteral("Файл успешно сохранен"));
}

QString TxpIntegrationExchangeForm::PhotoQuery(const QString &QueryText) const
{
    const qsizetype pos = photoTokenPos(QueryText);
    if (pos < 0)
        return QueryText;
    const QString photo = cbWithoutPhoto->isChecked()
                              ? QStringLiteral("case when length(pf.photo)<300000 then pf.photo else null end::bytea ")
                              : QStringLiteral("null::bytea ");
    QString text = QueryText;
    text.replace(pos, 2, photo);
    return text;
}

void TxpIntegrationExchangeForm::PrepareWebIndicators()
{
    FIndicatorsAuth.clear();
    QString token;
    if (RequestIndicatorsToken(token))
        FIndicatorsAuth = xp::portalIndicatorsAuthorization(token);
    LoadMiddleIndicators(FIndicatorsAuth, true);
    LoadHighIndicators(FIndicatorsAuth, true);
}

void TxpIntegrationExchangeForm::AddSectionObject(TBufDataset &DataSet)
{
    FModel->AddObject(DataSet);
}

void TxpIntegrationExchangeForm::ExportSection(int ObjType, QString QueryText,
                                               const QList<TxpIntegrationExchangeXmlField> &Descriptions,
                                               const QString &SectionCode, const QString &Title,
                                               TxpFindIndicatorForm *Indicator)
{
    TxpIntegrationModel &model = *FModel;
    TxpDataModule &dm = dataModule();
    try {
        if (Indicator) {
            Indicator->SetDetail(Title);
            Indicator->StepBy(1);
        }
        if (QueryText.endsWith(u';'))
            QueryText.chop(1);
        dm.ExecuteSQL(xp::format(QStringLiteral("DROP TABLE IF EXISTS tmp_svo; CREATE TEMPORARY TABLE tmp_svo AS %s; "),
                                 {QueryText}));
        int count = 0;
        if (Indicator) {
            QVariant v;
            dm.GetValueFromSQL(v, QStringLiteral("SELECT COUNT(*) from tmp_svo"));
            count = v.toInt();
            Indicator->SetDetail(xp::format(QStringLiteral("%s (%d)"), {Title, count}));
            Indicator->StepBy(1);
        }
        int columns = 0;
        {
            std::unique_ptr<TqdmQuery> head = dm.CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_svo LIMIT 1"));
            model.BeginSection(ObjType, SectionCode, Title, Descriptions, *head);
            columns = head->Fields().Count();
        }
        QString sort = QStringLiteral("1");
        for (int i = 2; i <= columns; ++i)
            sort += u',' + QString::number(i);
        for (int offset = 0;; offset += PageRows) {
            bool hadRows = false;
            for (int attempt = 0;;) {
                const TxpIntegrationModel::TObjectMark mark = model.MarkObjects();
                try {
                    if (Indicator)
                        Indicator->SetDetail(xp::format(QStringLiteral("%s (%d/%d)"), {Title, offset, count}));
                    std::unique_ptr<TqdmQuery> page = dm.CreateDataSetFromSQL(
                        xp::format(QStringLiteral("SELECT * FROM tmp_svo ORDER BY %s LIMIT %d OFFSET %d"),
                                   {sort, PageRows, offset}));
                    hadRows = !page->Eof();
                    while (!page->Eof()) {
                        AddSectionObject(*page);
                        page->Next();
                    }
                    break;
                } catch (const std::exception &) {
                    // The rows of the failed attempt are written again by the next.
                    model.RestoreObjects(mark);
                    if (++attempt >= PageAttempts)
                        throw;
                    QThread::msleep(ulong(g_pageRetryPauseMs));
                }
            }
            if (!hadRows)
                break;
        }
    } catch (const std::exception &e) {
        if (xp::isSilentAbort(e))
            throw;
        ShowErrorReport(QStringLiteral("Запрос для узла '") + SectionCode + QStringLiteral("':\r\n\r\n") + QueryText
                        + QStringLiteral("\r\n\r\nбыл выполнен с ошибкой:\r\n\r\n") + xp::exceptionMessage(e)
                        + QStringLiteral("\r\n\r\nНо попытки выполнить остальные запросы будут осуществлены."));
    }
    model.EndSection();
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_svo"));
}

void registerIntegrationExchangeForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TxpIntegrationExchangeForm(r.Owner);
        // The two items of the directorates show their own menu text.
        if (!r.Caption.isEmpty())
            form->setWindowTitle(r.Caption);
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpIntegrationExchangeForm"), entry);
}
