#pragma once

#include <QMainWindow>

// A window as the forms' handlers see it: a load handler run once before the window is first
// shown, a resize handler run on first show and after every change of size or state, a click
// handler for clicks on the window's own background, and its outer geometry in twips.
class Form : public QMainWindow
{
    Q_OBJECT

public:
    enum Lifetime { LivesOn, DestroyedOnUnload };

    explicit Form(Lifetime lifetime, QWidget *parent = nullptr);

    void showForm(); // creates the window on first use, shows it and brings it to the front
    void hideForm();
    void unload(); // closes the window; a DestroyedOnUnload form is deleted

    // The client area: the window below its menu bar.
    QWidget *client() const { return clientArea; }
    void setClientSize(float widthTwips, float heightTwips);

    float outerWidth() const;
    float outerHeight() const;
    // What the window puts below the client area (a status bar, a bar docked at the bottom), so
    // that a layout measured on the outer height can keep to the space above it.
    float belowClientHeight() const;
    void setOuterLeft(float twips);
    void setOuterTop(float twips);

    void centreOnScreen();
    void setNormalState();

protected:
    virtual void formLoad() { }
    virtual void formResize() { }
    virtual void formClick() { }

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *clientArea;
    bool loaded = false;
    bool pressedOnBackground = false;
};
