/*
 * Reads one picture from a video file into an upright QImage, and runs that read on Qt's global
 * thread pool for the preview. Load numbers each request, the pool task calls load_preview_picture
 * and queues the result back to the application object's thread, and Deliver passes on only the
 * newest request's result to on_loaded.
 */
#include "preview_frame_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTransform>

#include <string>

#include "frame_grab.h"

PreviewPicture load_preview_picture(const QString& path, QString* error, std::optional<double> at_seconds) {
    const std::string native = QFile::encodeName(path).toStdString();
    GrabbedPicture grabbed;
    std::string reason;
    if (!grab_picture(native, at_seconds, grabbed, &reason)) {
        if (error) *error = QString::fromStdString(reason);
        return {};
    }
    // Wraps the grabbed pixels without copying, 4 bytes a pixel; copy() below gives the picture
    // its own data before grabbed goes away.
    const QImage view(reinterpret_cast<const uchar*>(grabbed.pixels.data()), grabbed.width, grabbed.height,
                      grabbed.width * 4, QImage::Format_RGB32);
    PreviewPicture picture{view.copy(), grabbed.shape};
    // A positive QTransform angle turns clockwise.
    if (grabbed.shape.rotation != 0) picture.image = picture.image.transformed(QTransform().rotate(grabbed.shape.rotation));
    // The decoded picture's own size is what is drawn, whatever the stream header said.
    picture.shape.width = picture.image.width();
    // e.g. a 1920 x 1080 frame turned by 90 becomes 1080 x 1920 here.
    picture.shape.height = picture.image.height();
    return picture;
}

PreviewFrameLoader::PreviewFrameLoader(QObject* parent) : QObject(parent) {}

void PreviewFrameLoader::Load(const QString& path, std::optional<double> at_seconds) {
    // A repeat of the last request, with path and position both equal, starts nothing.
    if (path == path_ && at_seconds == at_seconds_) return;
    path_ = path;
    at_seconds_ = at_seconds;
    // Incremented before the empty-path return, so a result still in flight no longer matches and
    // is dropped.
    const quint64 request = ++request_;
    if (path.isEmpty()) return;
    // Made here on the UI thread; the pool thread only carries it back there.
    const QPointer<PreviewFrameLoader> self(this);
    QThreadPool::globalInstance()->start([self, request, path, at_seconds] {
        QString error;
        const PreviewPicture picture = load_preview_picture(path, &error, at_seconds);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, request, path, picture, error] {
                // The loader may be deleted before the result arrives; the QPointer is null then
                // and the result is dropped.
                if (self) self->Deliver(request, path, picture, error);
            },
            Qt::QueuedConnection);
    });
}

void PreviewFrameLoader::Deliver(quint64 request, const QString& path, const PreviewPicture& picture,
                                 const QString& error) {
    // Results of older requests are dropped, and with no on_loaded set nothing is called.
    if (request != request_ || !on_loaded) return;
    on_loaded(path, picture, error);
}
