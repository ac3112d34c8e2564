/*
 * Disables a view and shows a loading indicator for as long as a guard object lives, and builds
 * the small widgets that such views share. The constructor disables the view before it shows the
 * indicator, Step advances the bar, and the destructor enables the view again. The free functions
 * create their objects under the given parent or repository and leave signal connections and
 * filling to the caller.
 */
#include "CathedraViewLoading.h"

#include "Colors.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "xpFindIndicatorFormUnit.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

const char *const TCathedraViewLoading::Caption = "Загрузка...";
const char *const TCathedraViewLoading::Detail = "Идет загрузка данных";

TCathedraViewLoading::TCathedraViewLoading(QWidget *View, TxpFindIndicatorForm *Host, QObject *OwnOwner, int Max,
                                           int Position)
    : m_view(View), m_host(Host != nullptr)
{
    // A given Host is borrowed and outlives the guard; without one the guard creates its own
    // indicator. m_host records which, so the destructor knows whether to hide or delete.
    m_indicator = Host ? Host : new TxpFindIndicatorForm(OwnOwner);
    if (m_view)
        m_view->setEnabled(false);
    m_indicator->SetMax(Max);
    m_indicator->SetPosition(Position);
    if (m_host)
        CentreInParent(m_indicator);
    Present(m_indicator, QString::fromUtf8(Detail));
}

TCathedraViewLoading::~TCathedraViewLoading()
{
    if (m_view)
        m_view->setEnabled(true);
    // The view is enabled before this test, so a missing indicator cannot leave it disabled.
    if (!m_indicator)
        return;
    if (m_host)
        m_indicator->hide();
    else
        delete m_indicator.data();
}

void TCathedraViewLoading::Step()
{
    if (m_indicator)
        m_indicator->StepBy(1);
}

void TCathedraViewLoading::CentreInParent(TxpFindIndicatorForm *Indicator)
{
    const QWidget *parent = Indicator ? Indicator->parentWidget() : nullptr;
    if (!parent)
        return;
    // Only the size of the client area counts: 800 x 600 with a 300 x 100 indicator gives (250,
    // 250). An indicator larger than its parent gets negative coordinates.
    const QRect client = parent->contentsRect();
    Indicator->move((client.width() - Indicator->width()) / 2, (client.height() - Indicator->height()) / 2);
}

void TCathedraViewLoading::Present(TxpFindIndicatorForm *Indicator, const QString &DetailText)
{
    Indicator->setWindowTitle(QString::fromUtf8(Caption));
    Indicator->SetTitle(QString::fromUtf8(Caption));
    Indicator->SetDetail(DetailText);
    Indicator->show();
    Indicator->raise();
    // Lets the indicator paint before the caller's loading blocks the event loop. Other pending
    // events run here too, so the view must already be disabled.
    QCoreApplication::processEvents();
}

QLabel *CathedraViewLegend(QWidget *Parent, const QColor &Color, const QString &Text, QHBoxLayout *Into)
{
    auto *square = new QFrame(Parent);
    square->setFixedSize(14, 14);
    // Without this the frame would not paint the Window colour set below.
    square->setAutoFillBackground(true);
    QPalette p = square->palette();
    p.setColor(QPalette::Window, Color);
    square->setPalette(p);
    Into->addWidget(square);
    auto *label = new QLabel(Text, Parent);
    Into->addWidget(label);
    return label;
}

TcxComboBox *CathedraViewCombo(QWidget *Parent, QBoxLayout *Into, const char *Name, const QString &Caption, int Width)
{
    auto *box = new QVBoxLayout;
    box->addWidget(new QLabel(Caption, Parent));
    auto *combo = new TcxComboBox(Parent);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->setMinimumWidth(Width);
    box->addWidget(combo);
    Into->addLayout(box);
    return combo;
}

QPushButton *CathedraViewRefreshButton(QWidget *Parent, QHBoxLayout *Into)
{
    auto *button = new QPushButton(QStringLiteral("Обновить"), Parent);
    button->setObjectName(QStringLiteral("btnRefresh"));
    Into->addWidget(button, 0, Qt::AlignBottom);
    // The stretch takes the spare width, so widgets added to the row later end up at its right
    // edge.
    Into->addStretch();
    return button;
}

TcxStyleRepository *CathedraViewStyles(QObject *Owner, const char *Name)
{
    auto *repository = new TcxStyleRepository(Owner);
    repository->setObjectName(QString::fromLatin1(Name));
    return repository;
}

TcxStyle *CathedraViewStyle(TcxStyleRepository *Repository, const char *Name, const QColor &Color)
{
    TcxStyle *s = Repository->Styles().Add();
    s->setName(QString::fromLatin1(Name));
    s->setColor(xp::qcolorToTColor(Color));
    s->setTextColor(xp::qcolorToTColor(QColor(Qt::black)));
    s->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    return s;
}

// Button is an output and is overwritten. The returned row has no parent until the caller adds it
// to a layout.
QHBoxLayout *CathedraViewExportRow(QWidget *Parent, QPushButton *&Button)
{
    auto *row = new QHBoxLayout;
    Button = new QPushButton(QStringLiteral("Выгрузить в эл. таблицу"), Parent);
    Button->setObjectName(QStringLiteral("btnExportExcel"));
    row->addWidget(Button);
    row->addStretch();
    return row;
}

QFileDialog *CathedraViewSaveDialog(QWidget *Owner)
{
    auto *dialog = new QFileDialog(Owner);
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return dialog;
}
