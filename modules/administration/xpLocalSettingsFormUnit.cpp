#include "xpLocalSettingsFormUnit.h"

#include "AdvGlowButton.h"
#include "PEC.h"
#include "cxComboBox.h"
#include "localsettings.h"
#include "xpRoleAccessUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

class TPecReaderNames : public TxpCardReaderNames
{
public:
    TPecReaderNames() : m_reader(std::make_unique<TPECReader>(true)) {}
    QStringList ReaderNames() override
    {
        QStringList names;
        m_reader->GetReaderNames(names);
        return names;
    }

private:
    std::unique_ptr<TPECReader> m_reader;
};

} // namespace

std::unique_ptr<TxpCardReaderNames> MakePecReaderNames()
{
    return std::make_unique<TPecReaderNames>();
}

TxpLocalSettingsForm::TxpLocalSettingsForm(QObject *Owner, std::unique_ptr<TxpCardReaderNames> Readers)
    : TxpForm(Owner, TDeferredCreate{}), m_readers(Readers ? std::move(Readers) : MakePecReaderNames())
{
    setObjectName(QStringLiteral("xpLocalSettingsFormUnit"));
    setWindowTitle(QStringLiteral("Локальные настройки"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Устройство чтения идентификационных карт"), ClientArea()), 0, 0);
    cxcbxCardReader = new TcxComboBox(ClientArea());
    cxcbxCardReader->setObjectName(QStringLiteral("cxcbxCardReader"));
    grid->addWidget(cxcbxCardReader, 0, 1);
    DirLabel = new QLabel(QStringLiteral("Каталог личных дел"), ClientArea());
    DirEdit = new QLineEdit(ClientArea());
    DirEdit->setObjectName(QStringLiteral("DirEdit"));
    // Hidden, but its value is still loaded and saved.
    DirLabel->setVisible(false);
    DirEdit->setVisible(false);
    grid->addWidget(DirLabel, 1, 0);
    grid->addWidget(DirEdit, 1, 1);
    root->addLayout(grid);
    root->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    connect(SaveButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    resize(520, 160);
    FinishCreate();
}

TxpLocalSettingsForm::~TxpLocalSettingsForm() = default;

void TxpLocalSettingsForm::FormShow()
{
    TxpForm::FormShow();
    DirEdit->setText(TLocalSettings::ReadString(QStringLiteral("PFFolder"), QString()));
    const QString saved = TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString());
    cxcbxCardReader->clear();
    const QStringList names = m_readers->ReaderNames();
    cxcbxCardReader->addItems(names);
    cxcbxCardReader->setCurrentIndex(saved.isEmpty() ? -1 : int(names.indexOf(saved)));
    cxcbxCardReader->setEnabled(!names.isEmpty());
    SaveButton->setEnabled(AccessObjecLocal(QStringLiteral("Настройка"), QStringLiteral("Локальные настройки"))
                               .compare(QStringLiteral("Полный"), Qt::CaseInsensitive)
                           == 0);
}

void TxpLocalSettingsForm::SaveButtonClick()
{
    TLocalSettings::WriteString(QStringLiteral("PFFolder"), DirEdit->text());
    TLocalSettings::WriteString(QStringLiteral("PECCardReader"),
                                cxcbxCardReader->currentIndex() >= 0 ? cxcbxCardReader->currentText() : QString());
    close();
}

void TxpLocalSettingsForm::CancelButtonClick()
{
    close();
}
