#include "screen/app/shell/IconeAlbero.h"

#include "screen/platform/vcl/ActnList.h"

#include <QApplication>
#include <QStyle>

vcl::TImageList* IconeAlbero()
{
    static vcl::TImageList* icone = [] {
        auto* lista = new vcl::TImageList(qApp, 16, 16);
        for (QStyle::StandardPixmap figura :
             {QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_DirHomeIcon, QStyle::SP_ComputerIcon,
              QStyle::SP_DriveHDIcon, QStyle::SP_FileIcon, QStyle::SP_DesktopIcon, QStyle::SP_TrashIcon,
              QStyle::SP_DriveNetIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton,
              QStyle::SP_MessageBoxInformation})
            lista->Add(qApp->style()->standardIcon(figura));
        return lista;
    }();
    return icone;
}
