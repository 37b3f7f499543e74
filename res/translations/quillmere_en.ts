<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BatchProgress</name>
    <message numerus="yes">
        <source>%1 of %n file(s) done</source>
        <translation>
            <numerusform>%1 of %n file done</numerusform>
            <numerusform>%1 of %n files done</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>No file was converted into %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>None of the %n file(s) could be converted.</source>
        <translation>
            <numerusform>The file could not be converted.</numerusform>
            <numerusform>None of the %n files could be converted.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were converted into %1</source>
        <translation>
            <numerusform>%n file was converted into %1</numerusform>
            <numerusform>%n files were converted into %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s) were converted into %2</source>
        <translation>
            <numerusform>%1 of %n file was converted into %2</numerusform>
            <numerusform>%1 of %n files were converted into %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were skipped: their phone files were already there.</source>
        <translation>
            <numerusform>%n file was skipped: its phone file was already there.</numerusform>
            <numerusform>%n files were skipped: their phone files were already there.</numerusform>
        </translation>
    </message>
    <message>
        <source>The conversion of this file failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be converted:</source>
        <translation>
            <numerusform>This file could not be converted:</numerusform>
            <numerusform>These files could not be converted:</numerusform>
        </translation>
    </message>
    <message>
        <source>Double-click a failed row to read its log.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, beside an older %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CellListCtrl</name>
    <message>
        <source>There are no items to show in this view.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Choices</name>
    <message>
        <source>Same as source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always landscape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LetterBox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pan &amp; Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mono</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24 (Film)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25 (PAL)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 (NTSC)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipChoiceDialog</name>
    <message>
        <source>unknown language</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n channel(s)</source>
        <translation>
            <numerusform>%n channel</numerusform>
            <numerusform>%n channels</numerusform>
        </translation>
    </message>
    <message>
        <source>commentary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for the hard of hearing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose what to convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound track:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give the times as seconds, minutes:seconds or hours:minutes:seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The start is past the end of the file (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The end must come after the start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length of the part: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(no picture)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>forced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitles:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionPage</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop has no program that opens the folder (xdg-open from xdg-utils opens it where it is installed). The folder is:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop has no program that opens the log (xdg-open from xdg-utils opens it where it is installed). The log is:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop converting and quit?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 1 of 3: Choose the videos to convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 2 of 3: Choose how the phone files are made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Output folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File for&amp;mat:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If a file e&amp;xists:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fi&amp;les at once:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;udio format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample &amp;rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bi&amp;t rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Vol:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Dimension:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fram&amp;e rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B&amp;it rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Zoom mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orient&amp;ation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep under:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step 3 of 3: Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(C) 2026 The Quillmere developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone videos as 3GP (MPEG-4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and MP4 (H.264)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License: GNU GPL, version 3 or later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as preset…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferred lan&amp;guage:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferred subtitle language (&amp;J):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop black bars:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sele&amp;ct ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;hannel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Even out loudne&amp;ss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed with a warning</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PicturePreview</name>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetChooser</name>
    <message>
        <source>No preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name of the preset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a built-in preset, which cannot be changed. Please choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New name of the preset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is already a preset named &quot;%1&quot;. Please choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Feature phone: 3GP 176 x 144</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feature phone: 3GP 320 x 240</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old 3G phone (CDMA): 3GPP2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smartphone: MP4 720p</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smartphone: MP4 480p (small files)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messenger: MP4 under 16 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail: MP4 under 25 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chat: MP4 under 10 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture message: 3GP under 300 KB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewCaption</name>
    <message>
        <source>bands above and below</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bands at the sides</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sides cut off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>top and bottom cut off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>shape changed to fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>whole picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 x %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>black bars cropped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QualityLevels</name>
    <message>
        <source>Compact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very high</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>The converted files cannot be written to this folder:

%1
(%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No picture can be read from this file (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file comes out no larger than this. KB = 1000 bytes, MB = 1,000,000 bytes; type another size, e.g. 2.5 MB or 800 KB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KB = 1000 bytes, MB = 1,000,000 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a size such as 800 KB or 2.5 MB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The limit sets the video bit rate of each file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tick a file on the first page to see its picture here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file size. Type it as 800 KB, 2.5 MB or 1.5 GB (KB = 1000 bytes, MB = 1,000,000 bytes), or choose &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose the folder to output!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file&apos;s default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound track in this language where a file has one, else the file&apos;s default track. Type any ISO 639 code, e.g. fr, fre or fra.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A bit rate gives every second of the video the same number of bits. Quality gives every picture the same quality instead: still scenes make small files, busy ones get the bits they need, and no file goes beyond what the phone can play.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burns the subtitle track in this language into the picture where a file has one; a file&apos;s own choice in its Choose… dialog comes first. Type any ISO 639 code, e.g. en, eng.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SizePlan</name>
    <message>
        <source>%1, %2 fps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fits %1 at %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>under %1 at the highest bit rate, about %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too long for %1 even at %2: at most %3 fits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the length of the file is unknown, so no size limit can be kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too small for this file: even at %2 it needs about %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source>%1 kB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SourceFilesPage</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Est. size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder without video files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Video Formats (all types)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MPEG Video (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video for Windows (*.avi)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window Media Video (*.asf;*.wmv;*.asx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digital Video (*.dv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real Media Files (*.rm;*.rmvb)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuickTime Movie (*.mov;*.qt;*.mp4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3GP Video (*.3gp;*.3gp2;*.3g2;*.3gpp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MPEG-4 Video (*.m4v)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matroska and WebM Video (*.mkv;*.webm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Video (*.flv;*.f4v)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ogg Video (*.ogv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MPEG Transport Stream (*.ts;*.mts;*.m2ts;*.m2t)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Video (*.m2v;*.mxf;*.nut;*.divx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file is ticked for converting.

Tick the boxes of the files to convert in the list of the first page (files converted already are unticked).</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Estimated size of the %n ticked file(s): %1</source>
        <translation>
            <numerusform>Estimated size of the ticked file: %1</numerusform>
            <numerusform>Estimated size of the %n ticked files: %1</numerusform>
        </translation>
    </message>
    <message>
        <source> (and %1 of unknown length)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) cannot be read as a video and were not added:</source>
        <translation>
            <numerusform>This file cannot be read as a video and was not added:</numerusform>
            <numerusform>These files cannot be read as videos and were not added:</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop video files or folders here, or add them with &quot;Add&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot fit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
