#include "Runtime/Serialization/PreloadData.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(PreloadData)
DUROZ_IMPLEMENT_SERIALIZE(PreloadData)

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
}
