/*
 * Maps pixels through look-up tables built from level and value vectors, using the IPP LUT
 * primitives. The call operators come in three forms, integer tables, float tables and one integer
 * table per colour channel, and each form has a version returning a new image and one writing in
 * place. An operator hands a lambda that builds its tables to intoNew or inPlace, which check the
 * image, build the tables and call apply. There the pixel type and channel count choose the
 * primitives, and lookUp initialises the spec before running the table over the image.
 */
#include "pixcore/cLutApplyFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "../workBuffer.h"

#include <ipp/ippi.h>

#include <type_traits>

namespace {

const char* const kWhere = "cLutApplyFunctor::operator ()";

// The enumerators index the array in kindsOf, so their order must match the order of its entries.
enum Form
{
    IntegerForm,
    FloatForm,
    PerChannelForm
};

// The kinds each form maps, so that an accepted image outside them is
// reported in the functor's own words.
class cFormKinds : public cImgFunctor
{
public:
    explicit cFormKinds(Form i_form)
    {
        if (i_form == IntegerForm) {
            addSupportedInput(cImgType::UInt8, 1);
            addSupportedInput(cImgType::UInt16, 1);
            addSupportedInput(cImgType::SInt16, 1);
        } else if (i_form == FloatForm) {
            addSupportedInput(cImgType::Float32, 1);
        } else {
            addSupportedInput(cImgType::RGB24, 3);
            addSupportedInput(cImgType::RGB32, 4);
        }
    }
};

const cFormKinds& kindsOf(Form i_form)
{
    // Built once, on the first call, and shared by later calls, so the references handed out stay
    // valid.
    static const cFormKinds kinds[] = {cFormKinds(IntegerForm), cFormKinds(FloatForm), cFormKinds(PerChannelForm)};
    return kinds[i_form];
}

[[noreturn]] void sizesDiffer()
{
    functorChecks::fail(
        QStringLiteral("%1: %2").arg(QLatin1String(kWhere), QStringLiteral("The size of levels and values must be equal")));
}

// The tables of every channel as the kit takes them.
template <typename E>
struct Tables
{
    // These point into the caller's vectors and own nothing, so the vectors must outlive the apply
    // call. Entries past channels stay null with a count of 0.
    const E* values[4] = {};
    const E* levels[4] = {};
    int counts[4] = {};
    int channels = 0;
};

template <typename V>
Tables<typename V::value_type> oneTable(const V& i_values, const V& i_levels)
{
    if (i_values.size() != i_levels.size())
        sizesDiffer();
    Tables<typename V::value_type> t;
    t.values[0] = i_values.constData();
    t.levels[0] = i_levels.constData();
    t.counts[0] = i_values.size();
    t.channels = 1;
    return t;
}

// Both arrays must hold at least one vector per image channel, 3 for RGB24 and 4 for RGB32,
// because the loop reads that many. A null array is reported in the same words as a size mismatch.
Tables<int> channelTables(const cImg& i_img, const QVector<int>* i_values, const QVector<int>* i_levels)
{
    Tables<int> t;
    t.channels = int(i_img.getNumChannels());
    for (int c = 0; c < t.channels; ++c) {
        if (!i_values || !i_levels || i_values[c].size() != i_levels[c].size())
            sizesDiffer();
        t.values[c] = i_values[c].constData();
        t.levels[c] = i_levels[c].constData();
        t.counts[c] = i_values[c].size();
    }
    return t;
}

IppChannels kitChannels(int i_n) { return i_n == 4 ? ippC4 : i_n == 3 ? ippC3 : ippC1; }

template <typename T, typename Init, typename Apply, typename ApplyInPlace>
void lookUp(const cImg& i_src, cImg& io_dst, bool i_inPlace, IppiLUT_Spec* i_spec, Init i_init, Apply i_apply,
            ApplyInPlace i_applyInPlace)
{
    // The spec must be initialised before the apply primitive reads it, and a failed status is
    // checked first.
    checkIPPStatus(i_init(i_spec));
    const IppiSize roi = functorChecks::roiOf(i_src);
    if (i_inPlace)
        checkIPPStatus(i_applyInPlace(io_dst.getPixel<T>(0, 0), int(io_dst.getYPitch()), roi, i_spec));
    else
        checkIPPStatus(i_apply(i_src.getConstPixel<T>(0, 0), int(i_src.getYPitch()), io_dst.getPixel<T>(0, 0),
                               int(io_dst.getYPitch()), roi, i_spec));
}

// Builds the kit's table for the image's type and applies it from src into
// dst (the same image for the in-place forms). The type is one the form maps.
template <typename E>
void apply(const cImg& i_src, cImg& io_dst, bool i_inPlace, int i_mode, Tables<E>& io_t)
{
    // The functor's enum number is cast straight to the kit's type, so the values of
    // EInterpolation must equal those of IppiInterpolationType.
    const IppiInterpolationType mode = IppiInterpolationType(i_mode);
    const IppDataType type = filterSupport::dataTypeOf(i_src);
    const IppChannels channels = kitChannels(io_t.channels);
    const IppiSize roi = functorChecks::roiOf(i_src);
    // Holds the memory that spec points into, so it has to live until lookUp has returned.
    cWorkBuffer buffer;
    auto* spec = reinterpret_cast<IppiLUT_Spec*>(
        buffer.reserve([&](int* size) { return ippiLUT_GetSize(mode, type, channels, roi, io_t.counts, size); }));
    // Binds the arguments the initialisers share and leaves just the spec open, so lookUp needs no
    // knowledge of the table's element type.
    auto init = [&](auto initFn) {
        return [&, initFn](IppiLUT_Spec* s) { return initFn(mode, channels, roi, io_t.values, io_t.levels, io_t.counts, s); };
    };
    // Decided at compile time, since the float initialiser does not accept int tables and the
    // integer ones do not accept float tables.
    if constexpr (std::is_same<E, float>::value) {
        lookUp<Ipp32f>(i_src, io_dst, i_inPlace, spec, init(ippiLUT_Init_32f), ippiLUT_32f_C1R, ippiLUT_32f_C1IR);
    } else {
        switch (type) {
        case ipp16u: lookUp<Ipp16u>(i_src, io_dst, i_inPlace, spec, init(ippiLUT_Init_16u), ippiLUT_16u_C1R, ippiLUT_16u_C1IR); break;
        case ipp16s: lookUp<Ipp16s>(i_src, io_dst, i_inPlace, spec, init(ippiLUT_Init_16s), ippiLUT_16s_C1R, ippiLUT_16s_C1IR); break;
        default:
            // The byte kinds land here: UInt8 arrives with one channel, RGB24 with three and RGB32
            // with four.
            if (channels == ippC4)
                lookUp<Ipp8u>(i_src, io_dst, i_inPlace, spec, init(ippiLUT_Init_8u), ippiLUT_8u_C4R, ippiLUT_8u_C4IR);
            else if (channels == ippC3)
                lookUp<Ipp8u>(i_src, io_dst, i_inPlace, spec, init(ippiLUT_Init_8u), ippiLUT_8u_C3R, ippiLUT_8u_C3IR);
            else
                lookUp<Ipp8u>(i_src, io_dst, i_inPlace, spec, init(ippiLUT_Init_8u), ippiLUT_8u_C1R, ippiLUT_8u_C1IR);
        }
    }
}

int modeOf(const QString& i_key)
{
    return filterSupport::valueOf<cLutApplyFunctor>(i_key, "EInterpolation", cLutApplyFunctor::Nearest);
}

// The new-image forms: checks, then the table into a new image.
template <typename MakeTables>
cImg intoNew(const cLutApplyFunctor& i_f, const cImg& i_img, Form i_form, MakeTables i_makeTables)
{
    functorChecks::checkImage(i_f, i_img, kWhere);
    // The first check covers the functor's whole list, this one the form's part of it. A Float32
    // image with int tables passes the first and is reported here.
    functorChecks::checkImage(kindsOf(i_form), i_img, kWhere);
    // Built after the checks, so channelTables sees an accepted channel count, and before the
    // result, so mismatched sizes fail before an image is created.
    auto tables = i_makeTables();
    cImg result = filterSupport::newLike(i_img);
    apply(i_img, result, false, modeOf(i_f.interpolation), tables);
    return result;
}

// The in-place forms: an image the form does not map stays as it is.
template <typename MakeTables>
void inPlace(const cLutApplyFunctor& i_f, cImg& io_img, Form i_form, MakeTables i_makeTables)
{
    functorChecks::checkImage(i_f, io_img, kWhere);
    // Built ahead of the kind test, so mismatched one-table sizes are reported even for an image
    // that would stay as it is.
    auto tables = i_makeTables();
    if (!kindsOf(i_form).isSupported(io_img))
        return;
    apply(io_img, io_img, true, modeOf(i_f.interpolation), tables);
}

} // namespace

cLutApplyFunctor::cLutApplyFunctor()
{
    // The union of the kinds in cFormKinds. A further kind needs an entry there too, and a case in
    // apply unless its pixels are bytes.
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cLutApplyFunctor::~cLutApplyFunctor() = default;

void cLutApplyFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cLutApplyFunctor>(params, interpolation, QStringLiteral("interpolation"), "EInterpolation");
}

cImg cLutApplyFunctor::operator()(const cImg& img, const QVector<int>& values, const QVector<int>& levels) const
{
    return intoNew(*this, img, IntegerForm, [&] { return oneTable(values, levels); });
}

void cLutApplyFunctor::operator()(cImg& img, const QVector<int>& values, const QVector<int>& levels) const
{
    inPlace(*this, img, IntegerForm, [&] { return oneTable(values, levels); });
}

cImg cLutApplyFunctor::operator()(const cImg& img, const QVector<float>& values, const QVector<float>& levels) const
{
    return intoNew(*this, img, FloatForm, [&] { return oneTable(values, levels); });
}

void cLutApplyFunctor::operator()(cImg& img, const QVector<float>& values, const QVector<float>& levels) const
{
    inPlace(*this, img, FloatForm, [&] { return oneTable(values, levels); });
}

cImg cLutApplyFunctor::operator()(const cImg& img, const QVector<int>* values, const QVector<int>* levels) const
{
    return intoNew(*this, img, PerChannelForm, [&] { return channelTables(img, values, levels); });
}

void cLutApplyFunctor::operator()(cImg& img, const QVector<int>* values, const QVector<int>* levels) const
{
    // One-channel images use no table of this form.
    inPlace(*this, img, PerChannelForm, [&] {
        // inPlace calls this lambda before its own kind test, so without the condition a UInt8
        // image would have its unused tables read and possibly rejected. The empty tables are not
        // applied, because inPlace returns right after.
        return kindsOf(PerChannelForm).isSupported(img) ? channelTables(img, values, levels) : Tables<int>();
    });
}
