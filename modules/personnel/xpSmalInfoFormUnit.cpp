/*
 * Fills a read-only card for the person in Mid each time it is shown, and closes it on a mouse
 * press or Esc. buildUi lays out the labels and the photo, and FormShow puts in the values from
 * CardSQL, then the line from TransferSQL unless NoTransfer is set. Mid and NoTransfer therefore
 * have to be set before the form is shown. Presses on child widgets come through eventFilter and
 * those on the form itself through mousePressEvent; both end in FormClick.
 */
#include "xpSmalInfoFormUnit.h"
#include "xpRecordFormControls.h"

#include "BufDataset.h"
#include "Field.h"
#include "cxImage.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Gives an empty text both for a null and for a column the query does not have, so FormShow can
// pass the result straight to a label.
QString smalInfoField(TBufDataset &ds, const char *name)
{
    TField *f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

QLabel *smalInfoLabel(QWidget *parent, const char *name, const QString &text)
{
    return xp::record_form::Label(parent, name, text);
}

} // namespace

TxpSmalInfoForm::TxpSmalInfoForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpSmalInfoForm::~TxpSmalInfoForm() = default;

// The event filter goes on at the very end, to the children that exist by then; a widget created
// after that loop would not close the card when pressed.
void TxpSmalInfoForm::buildUi()
{
    setObjectName(QStringLiteral("xpSmalInfoForm"));
    auto *root = new QHBoxLayout(ClientArea());
    PhotoEdit = new TcxImage(ClientArea());
    PhotoEdit->setObjectName(QStringLiteral("PhotoEdit"));
    PhotoEdit->setFixedSize(120, 160);
    root->addWidget(PhotoEdit);
    auto *right = new QVBoxLayout;
    root->addLayout(right, 1);
    LastNameLabel = smalInfoLabel(ClientArea(), "LastNameLabel", QStringLiteral("Фамилия"));
    QFont big = LastNameLabel->font();
    big.setBold(true);
    LastNameLabel->setFont(big);
    right->addWidget(LastNameLabel);
    FirstNameLabel = smalInfoLabel(ClientArea(), "FirstNameLabel", QStringLiteral("Имя Отчество"));
    right->addWidget(FirstNameLabel);
    auto *facts = new QGridLayout;
    right->addLayout(facts);
    // The captions, the label pointers and the object names run in parallel by index: i = 1 puts
    // "Место рождения:" in column 0 and PlaceLabel in column 1 of row 1. A new fact needs an entry
    // in all three arrays and a higher loop bound.
    const std::pair<const char *, const char *> captions[] = {{"Label1", "Год рождения:"},
                                                              {"Label2", "Место рождения:"},
                                                              {"Label3", "Языки:"},
                                                              {"Label4", "Ср. балл:"}};
    QLabel **values[] = {&YearLabel, &PlaceLabel, &LanguageLabel, &BallLabel};
    const char *valueNames[] = {"YearLabel", "PlaceLabel", "LanguageLabel", "BallLabel"};
    for (int i = 0; i < 4; ++i) {
        facts->addWidget(smalInfoLabel(ClientArea(), captions[i].first, QString::fromUtf8(captions[i].second)), i, 0);
        *values[i] = smalInfoLabel(ClientArea(), valueNames[i], QString());
        facts->addWidget(*values[i], i, 1);
    }
    lbTransfer = smalInfoLabel(ClientArea(), "lbTransfer", QStringLiteral("Перевод/отчисление"));
    // Stays hidden until FormShow has a text for it.
    lbTransfer->setVisible(false);
    lbTransfer->setWordWrap(true);
    right->addWidget(lbTransfer);
    right->addStretch(1);
    // A click anywhere on the card closes it, the labels and the photo too.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// The inner join means that a person without a personal file gives no row, while the left join
// keeps one who has no language entry. FirstName comes back as first name and patronymic together,
// to suit the single label.
QString TxpSmalInfoForm::CardSQL(qint32 Mid)
{
    return QStringLiteral("SELECT\r\n  LastName, CONCAT(FirstName, ' ', Patronymic) FirstName,\r\n"
                          "  date_part('YEAR', pf.Birthday) as Year, pf.Birthplace,\r\n"
                          "  Photo, pf.EnterAvgGrade, l.course_name\r\nFROM people p\r\n"
                          "INNER JOIN xp_personal_file pf ON p.mid = pf.mid\r\n"
                          "LEFT OUTER JOIN xp_personal_file_lang l ON l.mid = p.mid\r\nWHERE p.mid = ")
           + QString::number(Mid);
}

// The aggregate returns one row even if the person has no journal entry. An entry with neither
// cause nor date gives a single space, which is why FormShow trims the text before deciding
// whether to show it.
QString TxpSmalInfoForm::TransferSQL(qint32 Mid)
{
    return QStringLiteral("select max(concat(ifnull(transfer_cause, ''), ' ', case when transfer_date is null then '' "
                          "else DATE_FORMAT(transfer_date, '%d.%m.%Y') end )) as Transfer from journal where mid = ")
           + QString::number(Mid);
}

void TxpSmalInfoForm::FormShow()
{
    TxpForm::FormShow();
    TxpDataModule &dm = *xpDataModule();
    {
        // The inner block releases the card's query before the transfer lookup starts.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(CardSQL(Mid));
        // Without a row the labels keep what buildUi gave them.
        if (!q->Eof()) {
            LastNameLabel->setText(smalInfoField(*q, "LastName"));
            FirstNameLabel->setText(smalInfoField(*q, "FirstName"));
            YearLabel->setText(smalInfoField(*q, "Year"));
            PlaceLabel->setText(smalInfoField(*q, "Birthplace"));
            LanguageLabel->setText(smalInfoField(*q, "course_name"));
            BallLabel->setText(smalInfoField(*q, "EnterAvgGrade"));
            TField *photo = q->FindField(QStringLiteral("Photo"));
            if (photo && !photo->IsNull()) {
                QImage image;
                // The image format is recognised from the bytes themselves; data that cannot be
                // decoded leaves the photo control as it was.
                if (image.loadFromData(photo->AsBytes()))
                    PhotoEdit->setPicture(image);
            }
        }
    }
    if (!NoTransfer) {
        // The journal table is the opener's session table; without one the
        // card has no transfer line.
        QString transfer;
        QVariant exists;
        // to_regclass yields null for a table that does not exist instead of raising an error, and
        // pg_temp limits the search to the temporary tables of this session.
        dm.GetValueFromSQL(exists, QStringLiteral("SELECT to_regclass('pg_temp.journal') IS NOT NULL"));
        if (exists.toBool())
            dm.GetStringFromSQL(transfer, TransferSQL(Mid));
        lbTransfer->setText(transfer);
        lbTransfer->setVisible(!transfer.trimmed().isEmpty());
    }
}

void TxpSmalInfoForm::FormClick()
{
    close();
}

void TxpSmalInfoForm::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    Guard(QStringLiteral("FormClick"), [this] { FormClick(); });
}

// Esc alone is handled here; other keys keep the behaviour of the base form.
void TxpSmalInfoForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        Guard(QStringLiteral("FormKeyPress"), [this] { close(); });
        return;
    }
    TxpForm::keyPressEvent(e);
}

bool TxpSmalInfoForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        Guard(QStringLiteral("FormClick"), [this] { FormClick(); });
        // The press ends here, so the label or photo under the mouse does not handle it as well.
        return true;
    }
    return TxpForm::eventFilter(watched, e);
}
