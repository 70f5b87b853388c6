#include "screen/common/Stato.h"

#include "engine/common/Progress.h"
#include "engine/common/QtText.h"

#include "engine/VornBase/clsString.h"

#include "engine/ports/Attesa.h"
#include "screen/platform/vcl/Application.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace condavero {

namespace {

class AreaStato : public PortaAttesa {
public:
    bool IniziaAttesa(int& cursore) override
    {
        if (vcl::Application() == nullptr)
            return false;
        cursore = vcl::Screen()->Cursor();
        vcl::Screen()->SetCursor(vcl::crHourGlass);
        return true;
    }

    void FinisciAttesa(int cursore) override
    {
        if (vcl::Application() != nullptr)
            vcl::Screen()->SetCursor(static_cast<vcl::TCursor>(cursore));
    }

    bool HaDestinazione() override { return !mainWindow.isNull(); }

    void MostraTesto(int panel, const vornbase::clsString& text, bool highlighted) override
    {
        QLabel* widget = labels[panel > 0 ? 1 : 0];
        if (widget == nullptr)
            return;
        const QString caption = ToQt(text);
        const QColor colour = widget->palette().color(highlighted ? QPalette::ToolTipBase : QPalette::Base);
        if (widget->text() == caption && widget->palette().color(QPalette::Window) == colour)
            return;
        if (widget->palette().color(QPalette::Window) != colour) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, colour);
            widget->setPalette(palette);
        }
        // An opaque label repaints alone, without its window.
        widget->setAutoFillBackground(true);
        widget->setText(caption);
        widget->repaint();
    }

    void Ridisegna() override
    {
        if (mainWindow)
            mainWindow->repaint();
        if (registro)
            registro->repaint();
    }

    void AvanzaBarra() override
    {
        if (QProgressBar* barra = bar) {
            const int next = barra->value() + 1;
            barra->setValue(next > barra->maximum() ? 1 : next);
            barra->repaint();
        }
    }

    void ImpostaBarra(int done, int total) override
    {
        if (QProgressBar* barra = bar) {
            barra->setMaximum(total);
            barra->setValue(done);
        }
    }

    QPointer<QWidget> mainWindow;
    QPointer<QLabel> labels[2];
    QPointer<QProgressBar> bar;
    QPointer<QWidget> registro;
};

AreaStato& Area()
{
    static AreaStato area;
    return area;
}

}  // namespace

void ImpostaDestinazioneStato(QWidget* mainWindow, QLabel* lblStato0, QLabel* lblStato1, QProgressBar* barStato)
{
    AreaStato& area = Area();
    area.mainWindow = mainWindow;
    area.labels[0] = lblStato0;
    area.labels[1] = lblStato1;
    area.bar = barStato;
    AzzeraEtichetteStato();
}

void ImpostaRegistroStato(QWidget* frmRegistro)
{
    Area().registro = frmRegistro;
}

PortaAttesa& AttesaSchermo()
{
    return Area();
}

}  // namespace condavero
