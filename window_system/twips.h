#pragma once

class QWidget;

// Window and control geometry in twips (1/1440 inch), held as single precision. Conversion uses
// the screen's logical resolution: 15 twips to the pixel at 96 dpi.
namespace Twips {

float perPixel();
int toPixels(float twips);
float fromPixels(int pixels);

float screenWidth();
float screenHeight();

// A control's geometry relative to its parent's client area. Negative sizes are not allowed.
float left(const QWidget *control);
float top(const QWidget *control);
float width(const QWidget *control);
float height(const QWidget *control);
void setLeft(QWidget *control, float twips);
void setTop(QWidget *control, float twips);
void setWidth(QWidget *control, float twips);
void setHeight(QWidget *control, float twips);

} // namespace Twips
