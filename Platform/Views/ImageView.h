// A view that shows an image (not owned; null shows nothing).
#pragma once

#include "Platform/Views/View.h"

class Image;

class ImageView : public View
{
public:
    explicit ImageView(const ViewRect& frame)
        : View(frame)
        , m_Image(nullptr) {}

    const Image* GetImage() const { return m_Image; }
    void SetImage(const Image* image) { m_Image = image; }

private:
    const Image* m_Image;
};
