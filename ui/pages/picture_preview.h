// The settings page's preview: a source picture drawn as a job with the chosen settings writes it
// (bands, cut sides, changed shape), at the shape players show it.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "planning/conversion_settings.h"
#include "preview_frame_loader.h"
#include "preview_geometry.h"

class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // A null picture shows the message instead.
    void SetPicture(const PreviewPicture& picture, const QString& message = {});
    void SetSettings(const ConversionSettings& settings);
    // The black bars the source's row found in its pictures (SourceRow::black_bars).
    void SetBlackBars(const BlackBars& bars);

    bool HasPicture() const { return !picture_.isNull(); }
    QString Message() const { return message_; }
    // The geometry for the picture shown, or nothing without one.
    PreviewGeometry Geometry() const;
    // Where the written picture and the kept source lie in the widget now.
    PreviewLayout Layout() const;
    // One line on the written size and the picture's shape; empty without a picture.
    QString Caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewPicture picture_;
    QString message_;
    ConversionSettings settings_;
    BlackBars bars_;
};
