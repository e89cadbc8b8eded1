#pragma once

/*  The bank chunk layout that VST2 hosts store in their projects, as far as
    JUCE's VST3 wrapper needs it to write states that a VST2 version of the
    plug-in could also read. Included inside a namespace: includes nothing.
    All fields are big-endian in the stored chunk.
*/
typedef int VstInt32;

struct fxBank
{
    VstInt32 chunkMagic;        // 'CcnK'
    VstInt32 byteSize;          // size of the bank after this field
    VstInt32 fxMagic;           // 'FBCh' for an opaque chunk
    VstInt32 version;
    VstInt32 fxID;              // the plug-in's unique ID
    VstInt32 fxVersion;
    VstInt32 numPrograms;
    VstInt32 currentProgram;
    char future[124];

    union
    {
        struct
        {
            VstInt32 size;
            char chunk[1];      // the opaque state follows here
        } data;
    } content;
};
