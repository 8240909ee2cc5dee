/*
 * A form where the user picks how a picture becomes printer dots: method, threshold and size, with
 * the size shown in inches and a live preview of the dots. Width drives height to keep the
 * picture's proportions, while height can be set alone. The accepted choice is remembered for the
 * rest of the run and offered in the next dialog, its size only for a picture of the same pixel
 * size.
 */
#include "editor/graphics/conversion_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>
#include <optional>

namespace ombrel::editor {

namespace {

// The preview's room on the screen; the dots are shown whole within it.
constexpr QSize kPreviewRoom(320, 200);

// What was chosen last in this run, and for a picture of which size.
struct LastChoice
{
    ConversionChoice choice;
    QSize picture_size;
};
// A function-local static keeps one remembered choice for the whole process; it is empty until a
// dialog is first accepted.
std::optional<LastChoice>& lastChoice()
{
    static std::optional<LastChoice> last;
    return last;
}

} // namespace

ConversionDialog::ConversionDialog(const ConversionOffer& offer, QWidget* parent)
    : QDialog(parent), offer_(offer)
{
    setObjectName(QStringLiteral("conversion"));
    setWindowTitle(QStringLiteral("Convert the picture for the printer"));
    auto* form = new QFormLayout(this);
    auto* about = new QLabel(
        QStringLiteral("\"%1\" is a %2 picture of %3 by %4 pixels, which the printer does not "
                       "read. It becomes a black and white BMP at %5 dots per inch.")
            .arg(offer.file_name, offer.format.toUpper())
            .arg(offer.picture_size.width())
            .arg(offer.picture_size.height())
            .arg(offer.dots_per_inch),
        this);
    about->setWordWrap(true);
    form->addRow(about);

    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("method"));
    method_->addItems({QStringLiteral("threshold"), QStringLiteral("dithering")});
    method_->setToolTip(QStringLiteral("Threshold: each dot black or white by its own shade, "
                                       "for logos and text. Dithering: greys become a spread "
                                       "of dots, for photographs."));
    form->addRow(QStringLiteral("Black and white by"), method_);

    threshold_ = new QSpinBox(this);
    threshold_->setObjectName(QStringLiteral("threshold"));
    threshold_->setRange(1, 255);
    threshold_->setValue(128);
    threshold_->setToolTip(QStringLiteral("Shades darker than this become black: 1 (only "
                                          "the darkest) to 255 (all but white)."));
    form->addRow(QStringLiteral("Threshold"), threshold_);
    // The threshold only matters for the first method, so it is disabled while dithering is
    // chosen; this is connected before the last choice is restored so that a restored dithering
    // choice disables it too.
    connect(method_, &QComboBox::currentIndexChanged, this,
            [this](int index) { threshold_->setEnabled(index == 0); });

    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("width"));
    height_ = new QSpinBox(this);
    height_->setObjectName(QStringLiteral("height"));
    for (QSpinBox* side : {width_, height_}) {
        side->setRange(1, offer.largest_side);
        side->setSuffix(QStringLiteral(" dots"));
    }
    width_->setValue(offer.proposed_size.width());
    height_->setValue(offer.proposed_size.height());
    width_->setToolTip(QStringLiteral("Width in printer dots, 1 to %1; the height follows.")
                           .arg(offer.largest_side));
    height_->setToolTip(QStringLiteral("Height in printer dots, 1 to %1.").arg(offer.largest_side));
    form->addRow(QStringLiteral("Width"), width_);
    form->addRow(QStringLiteral("Height"), height_);
    inches_ = new QLabel(this);
    form->addRow(inches_);
    // Width reaches widthChanged before the preview connection made below, so the height is
    // already recomputed when showPreview reads choice() after a width edit.
    connect(width_, &QSpinBox::valueChanged, this, &ConversionDialog::widthChanged);
    // A height edit changes only the height and the inches line; the width is left as it is.
    connect(height_, &QSpinBox::valueChanged, this, &ConversionDialog::showInches);
    showInches();

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setMinimumSize(kPreviewRoom);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::Box);
    preview_->setToolTip(QStringLiteral("The dots the printer will print, at the ticket's "
                                        "resolution (shown smaller when they do not fit)."));
    form->addRow(preview_);

    if (const std::optional<LastChoice>& last = lastChoice()) {
        method_->setCurrentIndex(last->choice.method == ConversionChoice::Method::Dither ? 1 : 0);
        threshold_->setValue(last->choice.threshold);
        // The remembered size applies only to a picture of the same pixel size. Width signals are
        // blocked so widthChanged does not replace the restored height with a proportional one.
        if (last->picture_size == offer.picture_size && !last->choice.size.isEmpty()) {
            const QSignalBlocker quiet(width_);
            width_->setValue(last->choice.size.width());
            height_->setValue(last->choice.size.height());
        }
        showInches();
    }
    // The preview is wired after the restoring, so building the dialog draws it once, at the end.
    connect(method_, &QComboBox::currentIndexChanged, this, &ConversionDialog::showPreview);
    connect(threshold_, &QSpinBox::valueChanged, this, &ConversionDialog::showPreview);
    connect(width_, &QSpinBox::valueChanged, this, &ConversionDialog::showPreview);
    connect(height_, &QSpinBox::valueChanged, this, &ConversionDialog::showPreview);
    showPreview();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ConversionChoice ConversionDialog::choice() const
{
    ConversionChoice choice;
    choice.method = method_->currentIndex() == 1 ? ConversionChoice::Method::Dither
                                                 : ConversionChoice::Method::Threshold;
    choice.threshold = threshold_->value();
    choice.size = QSize(width_->value(), height_->value());
    return choice;
}

void ConversionDialog::accept()
{
    // Only an accepted dialog is remembered; Cancel leaves the earlier choice as it was.
    lastChoice() = LastChoice{choice(), offer_.picture_size};
    QDialog::accept();
}

void ConversionDialog::showPreview()
{
    const QImage dots = oneBitPreview(offer_.picture, choice());
    // When no dots can be drawn, the label shows text in place of the last picture.
    if (dots.isNull()) {
        preview_->setText(QStringLiteral("No preview"));
        return;
    }
    // Smaller dots only when they do not fit; never blurred.
    QPixmap shown = QPixmap::fromImage(dots);
    // Fast transformation keeps each dot a hard square; a 640 by 200 result is shown at 320 by
    // 100.
    if (dots.width() > kPreviewRoom.width() || dots.height() > kPreviewRoom.height())
        shown = shown.scaled(kPreviewRoom, Qt::KeepAspectRatio, Qt::FastTransformation);
    preview_->setPixmap(shown);
}

void ConversionDialog::widthChanged(int width)
{
    const QSize picture = offer_.picture_size;
    // Height follows width in the picture's proportions: a 400 by 300 picture at width 203 gives
    // 152.25, rounded to 152, and never below 1. Blocking the height's signals keeps this from
    // running showInches and the preview a second time.
    if (picture.width() > 0) {
        const QSignalBlocker quiet(height_);
        height_->setValue(std::max(
            1, static_cast<int>(std::lround(double(width) * picture.height() / picture.width()))));
    }
    showInches();
}

void ConversionDialog::showInches()
{
    // Dots over dots per inch: 406 dots at 203 gives 2.00 inches, shown with two decimals.
    const double dpi = offer_.dots_per_inch;
    inches_->setText(QStringLiteral("On the ticket: %1 by %2 inches.")
                         .arg(width_->value() / dpi, 0, 'f', 2)
                         .arg(height_->value() / dpi, 0, 'f', 2));
}

} // namespace ombrel::editor
