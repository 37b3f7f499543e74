// Fetches a source's preview picture off the user-interface thread: the decoding runs on Qt's
// thread pool and the result comes back through the UI thread's event loop, so a slow or large
// file never holds up the window.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "picture_shape.h"

// A source's picture for the preview: upright, as players show it, in the source's pixels.
struct PreviewPicture {
    QImage image;
    PictureShape shape;  // the image's size and pixel aspect, as the jobs read the source

    bool isNull() const { return image.isNull(); }
};

class PreviewFrameLoader : public QObject {
public:
    explicit PreviewFrameLoader(QObject* parent = nullptr);

    // Called on the UI thread with the picture or, when none can be read, a null picture and the
    // reason. Only the newest request is answered.
    std::function<void(const QString& path, const PreviewPicture& picture, const QString& error)> on_loaded;

    // Starts reading the picture `at_seconds` into the file at path (without it, a little into
    // the file); does nothing when that picture is the one last asked for. An empty path drops the
    // request in flight.
    void Load(const QString& path, std::optional<double> at_seconds = std::nullopt);
    QString Path() const { return path_; }
    std::optional<double> Position() const { return at_seconds_; }

private:
    void Deliver(quint64 request, const QString& path, const PreviewPicture& picture, const QString& error);

    QString path_;
    std::optional<double> at_seconds_;
    quint64 request_ = 0;
};

// Reads the picture as the loader does, on the calling thread.
PreviewPicture load_preview_picture(const QString& path, QString* error = nullptr,
                                    std::optional<double> at_seconds = std::nullopt);
