#pragma once

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

// Runs acao on every window of type T that is shown while this object lives, from inside the event loop
// that window runs (a dialog's exec()): the window's own show event posts the call, and the loop it enters
// next runs it. Nothing is polled and no time limit applies, so the order of events stays the same
// whatever the machine's load. A call still pending when this object goes away is dropped.
template <typename T> class AoAbrir : public QObject
{
public:
    explicit AoAbrir(std::function<void(T*)> acao) : m_acao(std::move(acao))
    {
        qApp->installEventFilter(this);
    }
    ~AoAbrir() override { qApp->removeEventFilter(this); }

    int vezes = 0; // windows handled so far

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            if (auto* janela = qobject_cast<T*>(w); janela && w->isWindow()) {
                const QPointer<T> alvo(janela);
                QMetaObject::invokeMethod(
                    this,
                    [this, alvo] {
                        if (alvo && alvo->isVisible()) {
                            ++vezes;
                            m_acao(alvo);
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void(T*)> m_acao;
};

// Answers a file dialog with arquivo as the operator would type it, and presses its OK. The name goes
// into the dialog's name field whether or not that field has the focus, and no entry the dialog's list
// may have chosen meanwhile stands in for it.
inline void responderArquivo(QFileDialog* dialogo, const QString& arquivo)
{
    const QFileInfo info(arquivo);
    dialogo->setDirectory(info.absolutePath());
    for (auto* lista : dialogo->findChildren<QAbstractItemView*>())
        if (lista->selectionModel())
            lista->selectionModel()->clearSelection();
    if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nome->setText(info.fileName());
    else
        dialogo->selectFile(arquivo);
    static_cast<QDialog*>(dialogo)->accept(); // as its OK button does
}
