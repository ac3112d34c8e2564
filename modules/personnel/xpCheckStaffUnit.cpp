#include "xpCheckStaffUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Exception.h"
#include "Field.h"
#include "MemTable.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <exception>

TxpCheckStaff::TxpCheckStaff(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpCheckStaff"));
    qCheckers = std::make_unique<TqdmQuery>();
    qCheckers->SetSQL(QStringLiteral("SELECT *\r\nFROM checkers\r\norder by id"));
    qCheck = std::make_unique<TqdmQuery>();
    m_findings = std::make_unique<xp::MemTable>();

    QWidget *client = ClientArea();
    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QVBoxLayout(Panel1);
    top->setContentsMargins(8, 4, 8, 4);
    auto *row = new QHBoxLayout;
    bRefresh = new TAdvGlowButton(Panel1);
    bRefresh->setObjectName(QStringLiteral("bRefresh"));
    bRefresh->setText(QStringLiteral("Обновить"));
    bRefresh->setAutoDefault(false);
    lblTitle = new QLabel(QStringLiteral("Тип проверки"), Panel1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    cbTitle = new QComboBox(Panel1);
    cbTitle->setObjectName(QStringLiteral("cbTitle"));
    lblTitle->setBuddy(cbTitle);
    row->addWidget(bRefresh);
    row->addWidget(lblTitle);
    row->addWidget(cbTitle, 1);
    top->addLayout(row);
    DBMemoEh1 = new QPlainTextEdit(Panel1);
    DBMemoEh1->setObjectName(QStringLiteral("DBMemoEh1"));
    DBMemoEh1->setReadOnly(true);
    DBMemoEh1->setMaximumHeight(70);
    top->addWidget(DBMemoEh1);
    dbgCheck = new TDBGridEh(client);
    dbgCheck->setObjectName(QStringLiteral("dbgCheck"));
    dbgCheck->setMemTable(m_findings.get());
    dbgCheck->setReadOnly(true);
    dbgCheck->setRowSelect(true);
    dbgCheck->setMultiSelect(false);
    dbgCheck->setRowNumbersVisible(true);
    if (auto *root = qobject_cast<QBoxLayout *>(client->layout())) {
        root->insertWidget(0, Panel1);
        root->insertWidget(1, dbgCheck, 1);
    }
    bResolve = AddCommandButton("bResolve", QStringLiteral("Исправить"), [this] { bResolveClick(); }, TCommandPlace::First);

    connect(bRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bRefreshClick"), [this] { bRefreshClick(); }); });
    connect(cbTitle, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbTitleChange"), [this] { cbTitleChange(); }); });

    FinishLookCreate();
    setWindowTitle(QStringLiteral("Проверка "));
    // The findings grid replaces the base list and its record buttons.
    DataGrid->setVisible(false);
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        b->setVisible(false);
}

TxpCheckStaff::~TxpCheckStaff() = default;

void TxpCheckStaff::FormShow()
{
    TxpLookForm::FormShow();
    DataGrid->setVisible(false);
    qCheckers->Close();
    qCheckers->SetConnection(xpDataModule()->qdmConnection());
    qCheck->SetConnection(xpDataModule()->qdmConnection());
    qCheckers->Open();
    const QSignalBlocker block(cbTitle);
    cbTitle->clear();
    for (qCheckers->First(); !qCheckers->Eof(); qCheckers->Next())
        cbTitle->addItem(qCheckers->FieldByName(u"title")->AsString(), qCheckers->FieldByName(u"id")->AsInteger());
    cbTitle->setCurrentIndex(cbTitle->count() > 0 ? 0 : -1);
    cbTitleChange();
}

QString TxpCheckStaff::checkerText(const char16_t *Field) const
{
    const QVariant id = cbTitle->currentData();
    if (!id.isValid() || !qCheckers->Active())
        return QString();
    for (qCheckers->First(); !qCheckers->Eof(); qCheckers->Next())
        if (qCheckers->FieldByName(u"id")->AsInteger() == id.toInt()) {
            TField *f = qCheckers->FindField(Field);
            return f && !f->IsNull() ? f->AsString() : QString();
        }
    return QString();
}

void TxpCheckStaff::cbTitleChange()
{
    DBMemoEh1->setPlainText(checkerText(u"description"));
    bResolve->setEnabled(checkerText(u"can_resolve").trimmed() == QStringLiteral("1"));
}

void TxpCheckStaff::loadFindings()
{
    qCheck->Close();
    qCheck->SetSQL(checkerText(u"sql_check"));
    qCheck->Open();
    m_findings->loadFrom(*qCheck);
    // An opened query stands on its first row.
    dbgCheck->First();
}

void TxpCheckStaff::bRefreshClick()
{
    try {
        loadFindings();
        HideServiceColumns();
    } catch (const std::exception &) {
        ShowInformation(QStringLiteral("Невозможно отобразить список"));
    }
}

void TxpCheckStaff::HideServiceColumns()
{
    const QString prefix = checkerText(u"no_view_field_prefix");
    for (TColumnEh *c : dbgCheck->Columns())
        c->SetVisible(prefix.isEmpty() || !c->FieldName().startsWith(prefix, Qt::CaseInsensitive));
}

QString TxpCheckStaff::FillTemplate(const QString &Template, const QString &Marker) const
{
    if (Marker.isEmpty())
        throw Exception(QStringLiteral("Не задан ограничитель полей шаблона"));
    const int record = dbgCheck->currentRecord();
    QString out;
    qsizetype from = 0;
    // One pass from left to right: the values put in are never searched.
    for (;;) {
        // Markers and field names alike are matched without regard to case.
        const qsizetype open = Template.indexOf(Marker, from, Qt::CaseInsensitive);
        if (open < 0) {
            out += Template.mid(from);
            break;
        }
        const qsizetype nameStart = open + Marker.size();
        const qsizetype close = Template.indexOf(Marker, nameStart, Qt::CaseInsensitive);
        if (close < 0)
            throw Exception(QStringLiteral("Ограничитель поля шаблона без пары"));
        const QString name = Template.mid(nameStart, close - nameStart);
        const int column = m_findings->indexOfField(name);
        if (column < 0 || record < 0)
            throw Exception(QStringLiteral("Нет поля \"%1\" в найденной записи").arg(name));
        QString value = m_findings->text(record, column);
        // The template quotes the token itself; standard strings take a
        // doubled quote and a backslash as it is.
        value.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += Template.mid(from, open - from) + value;
        from = close + Marker.size();
    }
    return out;
}

void TxpCheckStaff::bResolveClick()
{
    if (m_findings->recordCount() < 1)
        return;
    try {
        const QString statement = FillTemplate(checkerText(u"sql_resolve"), checkerText(u"q_symbols"));
        const int remembered = dbgCheck->currentRecord() + 1;
        xpDataModule()->ExecuteSQL(statement);
        loadFindings();
        const int count = m_findings->recordCount();
        if (count >= remembered - 1 && count > 0) {
            dbgCheck->First();
            dbgCheck->setCurrentRecord(std::min(remembered - 1, count - 1));
        }
        HideServiceColumns();
    } catch (const std::exception &) {
        ShowInformation(QStringLiteral("Не удалось исправить ошибку"));
    }
}
