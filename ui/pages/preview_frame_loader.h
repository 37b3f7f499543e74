// Fetches a source's preview picture off the user-interface thread: the decoding runs on Qt's
// thread pool and the result comes back through the UI thread's event loop, so a slow or large
// file never holds up the window.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class PreviewFrameLoader : public QObject {
public:
    explicit PreviewFrameLoader(QObject* parent = nullptr);

    // Called on the UI thread with the picture (upright, as players show it) or, when none can be
    // read, a null image and the reason. Only the newest request is answered.
    std::function<void(const QString& path, const QImage& picture, const QString& error)> on_loaded;

    // Starts reading a picture a little into the file at path; does nothing when that file is the
    // one last asked for. An empty path drops the request in flight.
    void Load(const QString& path);
    QString Path() const { return path_; }

private:
    void Deliver(quint64 request, const QString& path, const QImage& picture, const QString& error);

    QString path_;
    quint64 request_ = 0;
};

// Reads the picture as the loader does, on the calling thread.
QImage load_preview_picture(const QString& path, QString* error = nullptr);
