#include "xpRFIDStudentsFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "PEC.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "genmessagesunit.h"
#include "localsettings.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct TRfidSeams
{
    TRfidReaderFactory Factory;
    int FirstMs = 100;
    int RetryMs = 5000;
};

TRfidSeams &rfidSeams()
{
    static TRfidSeams s;
    return s;
}

std::unique_ptr<TPECReader> makeReader()
{
    if (rfidSeams().Factory)
        return rfidSeams().Factory();
    // Polling mode: every card put on the reader is delivered.
    return std::make_unique<TPECReader>(false);
}

const char *const AllLearnersSql =
    "select p.mid, LastName, FirstName, Patronymic, g.name, pf.rfidid\r\nfrom people p\r\nleft join (\r\n\tselect "
    "gu.mid,gr.name\r\n\tfrom groupuser gu\r\n\tjoin groupname gr on gu.gid = gr.gid and gr.cid = -1\r\n) g on p.mid = "
    "g.mid\r\ninner join xp_personal_file pf on pf.mid = p.mid\r\nwhere concat(LastName, FirstName, Patronymic) > ''\r\n"
    "group by p.mid, LastName, FirstName, Patronymic, g.name, pf.rfidid\r\norder by g.name, LastName, FirstName, "
    "Patronymic;";

const char *const GroupLearnersSql =
    "select p.mid, LastName, FirstName, Patronymic, g.name, pf.rfidid\r\nfrom people p\r\ninner join groupuser gu on "
    "p.mid = gu.mid\r\ninner join groupname g on gu.gid = g.gid and g.cid = -1\r\ninner join xp_personal_file pf on  "
    "pf.mid = p.mid\r\nwhere g.gid = ";

QString tagWarning(const QString &Tag, const char *Tail)
{
    return QStringLiteral("Метка \"") + Tag + QStringLiteral("\"") + QString::fromUtf8(Tail);
}

} // namespace

void SetRfidReaderFactory(TRfidReaderFactory Factory)
{
    rfidSeams().Factory = std::move(Factory);
}

void SetRfidSearchIntervals(int FirstMs, int RetryMs)
{
    rfidSeams().FirstMs = FirstMs;
    rfidSeams().RetryMs = RetryMs;
}

TxpRFIDStudentsForm::TxpRFIDStudentsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    AccessGroup = QStringLiteral("Настройка");
    buildUi();
    FinishCreate();
}

TxpRFIDStudentsForm::~TxpRFIDStudentsForm()
{
    FormDestroy();
}

QString TxpRFIDStudentsForm::GetAccessGroup() const
{
    return QStringLiteral("Настройка");
}

QString TxpRFIDStudentsForm::GetAccessSection() const
{
    return QStringLiteral("Привязка RFID-меток");
}

void TxpRFIDStudentsForm::buildUi()
{
    setObjectName(QStringLiteral("xpRFIDStudentsForm"));
    setWindowTitle(QStringLiteral("Привязка RFID-меток"));
    auto *layout = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    lblClassName = new QLabel(QStringLiteral("Группа"), ClientArea());
    lblClassName->setObjectName(QStringLiteral("lblClassName"));
    ClassNameEdit = new TcxComboBox(ClientArea());
    ClassNameEdit->setObjectName(QStringLiteral("ClassNameEdit"));
    ClassNameEdit->setMinimumWidth(200);
    lblClassName->setBuddy(ClassNameEdit);
    InfoLabel = new QLabel(QStringLiteral("Поиск RFID-считывателя…"), ClientArea());
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setWordWrap(true);
    RefreshButton = new TAdvGlowButton(ClientArea());
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    top->addWidget(lblClassName);
    top->addWidget(ClassNameEdit);
    top->addWidget(RefreshButton);
    top->addWidget(InfoLabel, 1);
    layout->addLayout(top);
    FileGrid = new TcxTreeList(ClientArea());
    FileGrid->setObjectName(QStringLiteral("FileGrid"));
    xp::addTreeListColumn(FileGrid, "FileIDColumn", QString(), "Integer", 60, false);
    xp::addTreeListColumn(FileGrid, "FileFIOColumn", QStringLiteral("Фамилия Имя Отчество"), "String", 400);
    xp::addTreeListColumn(FileGrid, "FileClassColumn", QStringLiteral("Группа"), "String", 160);
    xp::addTreeListColumn(FileGrid, "RFIDColumn", QStringLiteral("Метка"), "String", 350);
    FileGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    FileGrid->setOnLoaded([this](QObject *) { FileGridLoaded(); });
    FileGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { FileGridEdited(); });
    FileGrid->loaded();
    layout->addWidget(FileGrid, 1);
    auto *buttons = new QHBoxLayout;
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    SaveButton->setAutoDefault(false);
    SaveButton->setEnabled(false);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    SearchReaderTimer = new QTimer(this);
    SearchReaderTimer->setObjectName(QStringLiteral("SearchReaderTimer"));
    SearchReaderTimer->setInterval(rfidSeams().FirstMs);
    connect(SearchReaderTimer, &QTimer::timeout, this,
            [this] { Guard(QStringLiteral("SearchReaderTimerTimer"), [this] { SearchReaderTimerTimer(); }); });
    connect(ClassNameEdit, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("ClassNameEditPropertiesEditValueChanged"),
              [this] { ClassNameEditPropertiesEditValueChanged(); });
    });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    resize(1000, 600);
}

void TxpRFIDStudentsForm::FormCreate()
{
    TxpForm::FormCreate();
    SearchBusy = false;
    ReaderConnected = false;
    LastCardText.clear();
    ProgressForm = new TxpFindIndicatorForm(this);
    SearchReaderTimer->start();
}

void TxpRFIDStudentsForm::FormShow()
{
    TxpForm::FormShow();
    LoadGroups();
}

void TxpRFIDStudentsForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SearchReaderTimer->stop();
    SearchCardReader(false);
}

void TxpRFIDStudentsForm::FileGridLoaded()
{
    FileIDColumn = FileGrid->ColumnByName(QStringLiteral("FileIDColumn"));
    FileFIOColumn = FileGrid->ColumnByName(QStringLiteral("FileFIOColumn"));
    FileClassColumn = FileGrid->ColumnByName(QStringLiteral("FileClassColumn"));
    RFIDColumn = FileGrid->ColumnByName(QStringLiteral("RFIDColumn"));
    for (TcxTreeListColumn *c : {FileIDColumn, FileFIOColumn, FileClassColumn})
        if (c)
            c->Properties()->setReadOnly(true);
    // The tag is typed by hand when no reader is at hand.
    if (RFIDColumn)
        RFIDColumn->setOptions({TcxTreeDataOption::tlEditing});
}

void TxpRFIDStudentsForm::FileGridEdited()
{
    SaveButton->setEnabled(!ReadOnly);
}

void TxpRFIDStudentsForm::LoadGroups()
{
    const QSignalBlocker block(ClassNameEdit);
    dataModule().FillComboFromSQL(
        ClassNameEdit, QStringLiteral("SELECT gid, name FROM groupname where cid = -1 and YearGraduation <= 0 ORDER BY year, liter, name;"),
        true, false);
    ClassNameEdit->setCurrentIndex(0);
    // The index is set with the change event held back above; the list comes now.
    ClassNameEditPropertiesEditValueChanged();
}

void TxpRFIDStudentsForm::ClassNameEditPropertiesEditValueChanged()
{
    LoadLearners();
}

void TxpRFIDStudentsForm::RefreshButtonClick()
{
    LoadLearners();
}

void TxpRFIDStudentsForm::LoadLearners()
{
    if (SaveButton->isEnabled() && !program_messages::ConfirmYesNo(QStringLiteral("Данные не сохранены.\r\nПродолжить?")))
        return;
    bool known = false;
    for (int i = 0; i < ClassNameEdit->count(); ++i)
        known = known || ClassNameEdit->itemText(i) == ClassNameEdit->currentText();
    if (!known) {
        program_messages::Warning(QStringLiteral("Укажите группу."));
        ClassNameEdit->setFocus();
        return;
    }
    QApplication::processEvents();
    const auto done = qScopeGuard([this] {
        ProgressForm->close();
        SaveButton->setEnabled(false);
    });
    ProgressForm->setWindowTitle(QStringLiteral("Загрузка…"));
    ProgressForm->SetTitle(QStringLiteral("Идет загрузка данных"));
    ProgressForm->SetMax(4);
    ProgressForm->SetPosition(1);
    ProgressForm->show();
    QApplication::processEvents();
    ProgressForm->MoveBy(1);
    const bool all = ClassNameEdit->currentIndex() == 0;
    const QString sql = all ? QString::fromUtf8(AllLearnersSql)
                            : QString::fromUtf8(GroupLearnersSql) + GetSelectedKeyStr(ClassNameEdit) +
                                  QStringLiteral("\r\norder by g.name, LastName, FirstName, Patronymic;");
    FileClassColumn->setVisible(all);
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(sql));
    ProgressForm->MoveBy(1);
    {
        FileGrid->BeginUpdate();
        const auto end = qScopeGuard([this] { FileGrid->EndUpdate(); });
        FileGrid->Clear();
        for (q->First(); !q->Eof(); q->Next()) {
            const auto text = [&q](int I) { return q->Fields()[I]->IsNull() ? QString() : q->Fields()[I]->AsString(); };
            TcxTreeListNode *n = FileGrid->Add();
            n->setValue(FileIDColumn->ItemIndex(), q->Fields()[0]->AsInteger());
            n->setValue(FileFIOColumn->ItemIndex(), text(1) + QLatin1Char(' ') + text(2) + QLatin1Char(' ') + text(3));
            n->setValue(FileClassColumn->ItemIndex(), text(4));
            n->setValue(RFIDColumn->ItemIndex(), text(5));
        }
    }
    ProgressForm->MoveBy(1);
    FileGrid->update();
    FileGrid->setFocus();
}

void TxpRFIDStudentsForm::showStatus(const QString &Text, const QColor &Color)
{
    InfoLabel->setText(Text);
    InfoLabel->setStyleSheet(QStringLiteral("color: %1").arg(Color.name()));
    InfoLabel->repaint();
}

void TxpRFIDStudentsForm::releaseReader()
{
    if (!CardReader)
        return;
    // The form stops listening first; the thread ends in the GUI thread before it is freed.
    CardReader->Unsubscribe(this);
    CardReader->Terminate();
    CardReader->wait();
    SetStatusText(QString());
    CardReader.reset();
}

void TxpRFIDStudentsForm::SearchReaderTimerTimer()
{
    SearchCardReader(true);
}

void TxpRFIDStudentsForm::SearchCardReader(bool ConnectReader)
{
    if (ConnectReader && SearchBusy)
        return;
    SearchBusy = true;
    const auto done = qScopeGuard([this] {
        SearchBusy = false;
        LastCardText.clear();
    });
    if (ConnectReader && !ReaderConnected) {
        SearchReaderTimer->setInterval(rfidSeams().RetryMs);
        showStatus(QStringLiteral("Поиск RFID-считывателя…"), QColor(0, 0, 255));
        QApplication::processEvents();
        if (m_destroyed)
            return;
        CardReader = makeReader();
        CardReader->SetReaderName(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()));
        CardReader->Subscribe(this, [this](TPECReader *Reader) { CardReadCallback(Reader); });
        CardReader->start();
        const QString name = CardReader->ReaderName();
        if (!name.trimmed().isEmpty()) {
            ReaderConnected = true;
            SearchReaderTimer->stop();
            showStatus(QStringLiteral("RFID-cчитыватель найден: ") + name, QColor(0, 128, 0));
        } else {
            showStatus(QStringLiteral("RFID-cчитыватель не найден!"), QColor(255, 0, 0));
            releaseReader();
            SearchReaderTimer->start();
        }
        return;
    }
    showStatus(QStringLiteral("Отключаемся от устройства чтения смарт-карт…"), QColor(0, 0, 255));
    if (ReaderConnected) {
        releaseReader();
        ShowReaderNotFound();
    }
}

void TxpRFIDStudentsForm::ShowReaderNotFound()
{
    ReaderConnected = false;
    showStatus(QStringLiteral("RFID-cчитыватель не найден."), QColor(255, 0, 0));
}

void TxpRFIDStudentsForm::CardReadCallback(TPECReader *Reader)
{
    CardTextRead(Reader->CardId());
}

void TxpRFIDStudentsForm::CardTextRead(const QString &Text)
{
    if (Text != TPECReader::NoCard() && Text != LastCardText && !Text.trimmed().isEmpty()) {
        if (TcxTreeListNode *n = FileGrid->GetFocusedNode()) {
            n->setValue(RFIDColumn->ItemIndex(), Text);
            n->UpdateView();
            SaveButton->setEnabled(!ReadOnly);
        } else {
            program_messages::Warning(QStringLiteral("Не выбрана ни одна строка в списке обучающихся!"));
        }
    }
    LastCardText = Text;
}

void TxpRFIDStudentsForm::SaveButtonClick()
{
    SaveRfidBindings();
}

void TxpRFIDStudentsForm::SaveRfidBindings()
{
    // A learner listed twice (two groups) must not carry two different tags:
    // one of them would be lost in the write.
    QMap<int, QString> tagOf;
    QMap<int, QString> nameOf;
    for (TcxTreeListNode *n = FileGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const int mid = n->getValue(FileIDColumn->ItemIndex()).toInt();
        const QString tag = n->getValue(RFIDColumn->ItemIndex()).toString();
        if (tagOf.contains(mid) && tagOf.value(mid) != tag) {
            program_messages::Warning(QStringLiteral("Обучающийся ") + nameOf.value(mid) +
                                      QStringLiteral(" указан в списке несколько раз с разными метками."));
            return;
        }
        tagOf.insert(mid, tag);
        nameOf.insert(mid, n->getValue(FileFIOColumn->ItemIndex()).toString());
    }
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tempRFID;\r\nCREATE TEMPORARY TABLE tempRFID (mid INTEGER, RFID "
                                 "CHARACTER VARYING(255));\r\n");
    for (TcxTreeListNode *n = FileGrid->GetFirstNode(); n; n = n->GetNextSibling())
        sql += QStringLiteral("INSERT INTO tempRFID (mid, RFID) VALUES (") +
               QString::number(n->getValue(FileIDColumn->ItemIndex()).toInt()) + QStringLiteral(", ") +
               SqlStringLiteral(n->getValue(RFIDColumn->ItemIndex()).toString()) + QStringLiteral(");\r\n");
    sql += QStringLiteral("DROP TABLE IF EXISTS tempRFID2;\r\nCREATE TEMPORARY TABLE tempRFID2 AS\r\nSELECT mid FROM tempRFID;");
    dataModule().ExecuteSQL(sql, true);
    QVariant v;
    dataModule().GetValueFromSQL(
        v, QStringLiteral("SELECT RFID FROM tempRFID WHERE RFID > '' GROUP BY RFID HAVING COUNT(*) > 1 LIMIT 1"));
    if (!v.isNull() && !v.toString().trimmed().isEmpty()) {
        program_messages::Warning(tagWarning(v.toString(), " встречается несколько раз."));
        return;
    }
    v = QVariant();
    dataModule().GetValueFromSQL(
        v, QStringLiteral("SELECT RFID\r\nFROM tempRFID\r\nLEFT OUTER JOIN xp_personal_file pf ON pf.mid <> tempRFID.mid AND "
                          "pf.RFIDID = tempRFID.RFID AND\r\n  NOT pf.mid IN (SELECT mid FROM tempRFID2)\r\nWHERE RFID > '' "
                          "AND NOT pf.mid IS NULL LIMIT 1;"));
    if (!v.isNull() && !v.toString().isEmpty()) {
        program_messages::Warning(tagWarning(v.toString(), " уже привязана."));
        return;
    }
    dataModule().ExecuteSQL(QStringLiteral("UPDATE xp_personal_file\r\nSET RFIDID = tempRFID.RFID\r\nFROM tempRFID\r\n"
                                           "WHERE xp_personal_file.mid = tempRFID.mid;"));
    SaveButton->setEnabled(false);
}

void TxpRFIDStudentsForm::CancelButtonClick()
{
    close();
}

bool TxpRFIDStudentsForm::FormCloseQuery()
{
    if (!SaveButton->isEnabled())
        return true;
    return program_messages::ConfirmYesNoCancel(QStringLiteral("Данные не сохранены.\r\nВыйти без сохранения?")) == mrYes;
}

void TxpRFIDStudentsForm::closeEvent(QCloseEvent *Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    TxpForm::closeEvent(Event);
}

void registerRFIDStudentsForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TxpRFIDStudentsForm(r.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpRFIDStudentsForm"), entry);
}
