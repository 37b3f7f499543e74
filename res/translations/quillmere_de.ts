<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BatchProgress</name>
    <message numerus="yes">
        <source>%1 of %n file(s) done</source>
        <translation>
            <numerusform>%1 von %n Datei fertig</numerusform>
            <numerusform>%1 von %n Dateien fertig</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 stopped</source>
        <translation>%1 angehalten</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 übersprungen</translation>
    </message>
    <message>
        <source>%1 not started</source>
        <translation>%1 nicht begonnen</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>noch etwa %1</translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>No file was converted into %1</source>
        <translation>Keine Datei wurde nach %1 umgewandelt</translation>
    </message>
    <message numerus="yes">
        <source>None of the %n file(s) could be converted.</source>
        <translation>
            <numerusform>Die Datei konnte nicht umgewandelt werden.</numerusform>
            <numerusform>Keine der %n Dateien konnte umgewandelt werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were converted into %1</source>
        <translation>
            <numerusform>%n Datei wurde nach %1 umgewandelt</numerusform>
            <numerusform>%n Dateien wurden nach %1 umgewandelt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s) were converted into %2</source>
        <translation>
            <numerusform>Nach %2 umgewandelt: %1 von %n Datei</numerusform>
            <numerusform>Nach %2 umgewandelt: %1 von %n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were skipped: their phone files were already there.</source>
        <translation>
            <numerusform>%n Datei wurde übersprungen: Ihre Handy-Datei war schon vorhanden.</numerusform>
            <numerusform>%n Dateien wurden übersprungen: Ihre Handy-Dateien waren schon vorhanden.</numerusform>
        </translation>
    </message>
    <message>
        <source>The conversion of this file failed.</source>
        <translation>Die Umwandlung dieser Datei ist fehlgeschlagen.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be converted:</source>
        <translation>
            <numerusform>Diese Datei konnte nicht umgewandelt werden:</numerusform>
            <numerusform>Diese Dateien konnten nicht umgewandelt werden:</numerusform>
        </translation>
    </message>
    <message>
        <source>Double-click a failed row to read its log.</source>
        <translation>Doppelklicken Sie auf eine fehlgeschlagene Zeile, um ihr Protokoll zu lesen.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — %2 of %3</source>
        <translation>%1 — %2 von %3</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>%1, beside an older %2</source>
        <translation>%1, neben der älteren Datei %2</translation>
    </message>
</context>
<context>
    <name>CellListCtrl</name>
    <message>
        <source>There are no items to show in this view.</source>
        <translation>In dieser Ansicht gibt es keine Einträge.</translation>
    </message>
</context>
<context>
    <name>Choices</name>
    <message>
        <source>Same as source</source>
        <translation>Wie die Quelle</translation>
    </message>
    <message>
        <source>Always landscape</source>
        <translation>Immer quer</translation>
    </message>
    <message>
        <source>LetterBox</source>
        <translation>Mit Balken</translation>
    </message>
    <message>
        <source>Pan &amp; Scan</source>
        <translation>Pan &amp; Scan</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Strecken</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Keine Grenze</translation>
    </message>
    <message>
        <source>24 (Film)</source>
        <translation>24 (Kino)</translation>
    </message>
    <message>
        <source>25 (PAL)</source>
        <translation>25 (PAL)</translation>
    </message>
    <message>
        <source>30 (NTSC)</source>
        <translation>30 (NTSC)</translation>
    </message>
</context>
<context>
    <name>ClipChoiceDialog</name>
    <message>
        <source>unknown language</source>
        <translation>unbekannte Sprache</translation>
    </message>
    <message numerus="yes">
        <source>%n channel(s)</source>
        <translation>
            <numerusform>%n Kanal</numerusform>
            <numerusform>%n Kanäle</numerusform>
        </translation>
    </message>
    <message>
        <source>commentary</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>for the hard of hearing</source>
        <translation>für Hörgeschädigte</translation>
    </message>
    <message>
        <source>default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Choose what to convert</source>
        <translation>Auswählen, was umgewandelt wird</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Anfang:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Ende:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Sound track:</source>
        <translation>Tonspur:</translation>
    </message>
    <message>
        <source>Give the times as seconds, minutes:seconds or hours:minutes:seconds.</source>
        <translation>Geben Sie die Zeiten in Sekunden, Minuten:Sekunden oder Stunden:Minuten:Sekunden an.</translation>
    </message>
    <message>
        <source>The start is past the end of the file (%1).</source>
        <translation>Der Anfang liegt hinter dem Ende der Datei (%1).</translation>
    </message>
    <message>
        <source>The end must come after the start.</source>
        <translation>Das Ende muss nach dem Anfang liegen.</translation>
    </message>
    <message>
        <source>Length of the part: %1</source>
        <translation>Länge des Abschnitts: %1</translation>
    </message>
    <message>
        <source>(no picture)</source>
        <translation>(kein Bild)</translation>
    </message>
    <message>
        <source>forced</source>
        <translation>erzwungen</translation>
    </message>
    <message>
        <source>Subtitles:</source>
        <translation>Untertitel:</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>ConversionPage</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Nicht begonnen</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Umwandlung beendet</translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation>Ordner ö&amp;ffnen</translation>
    </message>
    <message>
        <source>This desktop has no program that opens the folder (xdg-open from xdg-utils opens it where it is installed). The folder is:

%1</source>
        <translation>Auf diesem Desktop gibt es kein Programm, das den Ordner öffnet (xdg-open aus xdg-utils öffnet ihn, wo es installiert ist). Der Ordner ist:

%1</translation>
    </message>
    <message>
        <source>This desktop has no program that opens the log (xdg-open from xdg-utils opens it where it is installed). The log is:

%1</source>
        <translation>Auf diesem Desktop gibt es kein Programm, das das Protokoll öffnet (xdg-open aus xdg-utils öffnet es, wo es installiert ist). Das Protokoll ist:

%1</translation>
    </message>
    <message>
        <source>Open &amp;log</source>
        <translation>&amp;Protokoll öffnen</translation>
    </message>
    <message>
        <source>Stop converting and quit?</source>
        <translation>Umwandlung anhalten und beenden?</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertigstellen</translation>
    </message>
    <message>
        <source>Step 1 of 3: Choose the videos to convert</source>
        <translation>Schritt 1 von 3: Videos zum Umwandeln wählen</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Step 2 of 3: Choose how the phone files are made</source>
        <translation>Schritt 2 von 3: Wählen, wie die Handy-Dateien entstehen</translation>
    </message>
    <message>
        <source>&amp;Output folder:</source>
        <translation>Ausgabe&amp;ordner:</translation>
    </message>
    <message>
        <source>File for&amp;mat:</source>
        <translation>&amp;Dateiformat:</translation>
    </message>
    <message>
        <source>If a file e&amp;xists:</source>
        <translation>&amp;Vorhanden:</translation>
    </message>
    <message>
        <source>Fi&amp;les at once:</source>
        <translation>Gleichzei&amp;tig:</translation>
    </message>
    <message>
        <source>Audio settings</source>
        <translation>Audio-Einstellungen</translation>
    </message>
    <message>
        <source>A&amp;udio format:</source>
        <translation>&amp;Audioformat:</translation>
    </message>
    <message>
        <source>Sample &amp;rate:</source>
        <translation>Abtast&amp;rate:</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Bi&amp;t rate:</source>
        <translation>&amp;Bitrate:</translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>&amp;Vol:</source>
        <translation>Vo&amp;l.:</translation>
    </message>
    <message>
        <source>Video settings</source>
        <translation>Video-Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Dimension:</source>
        <translation>Bild&amp;größe:</translation>
    </message>
    <message>
        <source>Fram&amp;e rate:</source>
        <translation>Bildrat&amp;e:</translation>
    </message>
    <message>
        <source>B&amp;it rate:</source>
        <translation>B&amp;itrate:</translation>
    </message>
    <message>
        <source>&amp;Zoom mode:</source>
        <translation>Zoo&amp;mmodus:</translation>
    </message>
    <message>
        <source>Orient&amp;ation:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>&amp;Keep under:</source>
        <translation>&amp;Höchstens:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Step 3 of 3: Convert</source>
        <translation>Schritt 3 von 3: Umwandeln</translation>
    </message>
    <message>
        <source>Conversion list:</source>
        <translation>Umwandlungsliste:</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>(C) 2026 The Quillmere developers</source>
        <translation>(C) 2026 Die Quillmere-Entwickler</translation>
    </message>
    <message>
        <source>Phone videos as 3GP (MPEG-4)</source>
        <translation>Handy-Videos als 3GP (MPEG-4)</translation>
    </message>
    <message>
        <source>and MP4 (H.264)</source>
        <translation>und MP4 (H.264)</translation>
    </message>
    <message>
        <source>License: GNU GPL, version 3 or later</source>
        <translation>Lizenz: GNU GPL, Version 3 oder neuer</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>Vorei&amp;nstellung:</translation>
    </message>
    <message>
        <source>Save as preset…</source>
        <translation>Speichern unter…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Preferred lan&amp;guage:</source>
        <translation>Bevorzugte S&amp;prache:</translation>
    </message>
    <message>
        <source>Preferred subtitle language (&amp;J):</source>
        <translation>Bevorzugte &amp;Untertitelsprache:</translation>
    </message>
    <message>
        <source>Crop black bars:</source>
        <translation>Schwarze Balken weg:</translation>
    </message>
    <message>
        <source>Sele&amp;ct ...</source>
        <translation>Durch&amp;suchen ...</translation>
    </message>
    <message>
        <source>C&amp;hannel:</source>
        <translation>&amp;Kanal:</translation>
    </message>
    <message>
        <source>Even out loudne&amp;ss</source>
        <translation>La&amp;utheit angleichen</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>Completed</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Completed with a warning</source>
        <translation>Fertig mit einer Warnung</translation>
    </message>
</context>
<context>
    <name>PicturePreview</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
</context>
<context>
    <name>PresetChooser</name>
    <message>
        <source>No preset</source>
        <translation>Keine Voreinstellung</translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation>%1 (geändert)</translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation>Als Voreinstellung speichern</translation>
    </message>
    <message>
        <source>Name of the preset:</source>
        <translation>Name der Voreinstellung:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a built-in preset, which cannot be changed. Please choose another name.</source>
        <translation>„%1“ ist eine eingebaute Voreinstellung, die sich nicht ändern lässt. Bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation>Voreinstellung umbenennen</translation>
    </message>
    <message>
        <source>New name of the preset:</source>
        <translation>Neuer Name der Voreinstellung:</translation>
    </message>
    <message>
        <source>There is already a preset named &quot;%1&quot;. Please choose another name.</source>
        <translation>Es gibt bereits eine Voreinstellung namens „%1“. Bitte wählen Sie einen anderen Namen.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Feature phone: 3GP 176 x 144</source>
        <translation>Tastenhandy: 3GP 176 x 144</translation>
    </message>
    <message>
        <source>Feature phone: 3GP 320 x 240</source>
        <translation>Tastenhandy: 3GP 320 x 240</translation>
    </message>
    <message>
        <source>Old 3G phone (CDMA): 3GPP2</source>
        <translation>Altes 3G-Handy (CDMA): 3GPP2</translation>
    </message>
    <message>
        <source>Smartphone: MP4 720p</source>
        <translation>Smartphone: MP4 720p</translation>
    </message>
    <message>
        <source>Smartphone: MP4 480p (small files)</source>
        <translation>Smartphone: MP4 480p (kleine Dateien)</translation>
    </message>
    <message>
        <source>Messenger: MP4 under 16 MB</source>
        <translation>Messenger: MP4 unter 16 MB</translation>
    </message>
    <message>
        <source>E-mail: MP4 under 25 MB</source>
        <translation>E-Mail: MP4 unter 25 MB</translation>
    </message>
    <message>
        <source>Chat: MP4 under 10 MB</source>
        <translation>Chat: MP4 unter 10 MB</translation>
    </message>
    <message>
        <source>Picture message: 3GP under 300 KB</source>
        <translation>Bildnachricht: 3GP unter 300 KB</translation>
    </message>
</context>
<context>
    <name>PreviewCaption</name>
    <message>
        <source>bands above and below</source>
        <translation>Balken oben und unten</translation>
    </message>
    <message>
        <source>bands at the sides</source>
        <translation>Balken an den Seiten</translation>
    </message>
    <message>
        <source>sides cut off</source>
        <translation>Seiten abgeschnitten</translation>
    </message>
    <message>
        <source>top and bottom cut off</source>
        <translation>oben und unten abgeschnitten</translation>
    </message>
    <message>
        <source>shape changed to fit</source>
        <translation>Form angepasst</translation>
    </message>
    <message>
        <source>whole picture</source>
        <translation>ganzes Bild</translation>
    </message>
    <message>
        <source>%1 x %2: %3</source>
        <translation>%1 x %2: %3</translation>
    </message>
    <message>
        <source>black bars cropped</source>
        <translation>schwarze Balken abgeschnitten</translation>
    </message>
</context>
<context>
    <name>QualityLevels</name>
    <message>
        <source>Compact</source>
        <translation>Kompakt</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Sehr hoch</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>The converted files cannot be written to this folder:

%1
(%2)</source>
        <translation>In diesen Ordner können die umgewandelten Dateien nicht geschrieben werden:

%1
(%2)</translation>
    </message>
    <message>
        <source>No picture can be read from this file (%1).</source>
        <translation>Aus dieser Datei lässt sich kein Bild lesen (%1).</translation>
    </message>
    <message>
        <source>Every file comes out no larger than this. KB = 1000 bytes, MB = 1,000,000 bytes; type another size, e.g. 2.5 MB or 800 KB.</source>
        <translation>Keine Datei wird größer als dies. KB = 1000 Byte, MB = 1.000.000 Byte; tippen Sie eine andere Größe ein, z. B. 2,5 MB oder 800 KB.</translation>
    </message>
    <message>
        <source>KB = 1000 bytes, MB = 1,000,000 bytes.</source>
        <translation>KB = 1000 Byte, MB = 1.000.000 Byte.</translation>
    </message>
    <message>
        <source>Type a size such as 800 KB or 2.5 MB.</source>
        <translation>Tippen Sie eine Größe wie 800 KB oder 2,5 MB ein.</translation>
    </message>
    <message>
        <source>The limit sets the video bit rate of each file.</source>
        <translation>Die Grenze bestimmt die Video-Bitrate jeder Datei.</translation>
    </message>
    <message>
        <source>Tick a file on the first page to see its picture here.</source>
        <translation>Haken Sie auf der ersten Seite eine Datei an, um hier ihr Bild zu sehen.</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>Das Bild wird gelesen ...</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file size. Type it as 800 KB, 2.5 MB or 1.5 GB (KB = 1000 bytes, MB = 1,000,000 bytes), or choose &quot;%2&quot;.</source>
        <translation>„%1“ ist keine Dateigröße. Tippen Sie sie als 800 KB, 2,5 MB oder 1,5 GB ein (KB = 1000 Byte, MB = 1.000.000 Byte), oder wählen Sie „%2“.</translation>
    </message>
    <message>
        <source>Please choose the folder to output!</source>
        <translation>Bitte wählen Sie den Ausgabeordner!</translation>
    </message>
    <message>
        <source>The file&apos;s default</source>
        <translation>Standardspur der Datei</translation>
    </message>
    <message>
        <source>The sound track in this language where a file has one, else the file&apos;s default track. Type any ISO 639 code, e.g. fr, fre or fra.</source>
        <translation>Die Tonspur in dieser Sprache, wenn eine Datei eine hat, sonst die Standardspur der Datei. Tippen Sie einen beliebigen ISO-639-Code ein, z. B. fr, fre oder fra.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Quality: %1</source>
        <translation>Qualität: %1</translation>
    </message>
    <message>
        <source>A bit rate gives every second of the video the same number of bits. Quality gives every picture the same quality instead: still scenes make small files, busy ones get the bits they need, and no file goes beyond what the phone can play.</source>
        <translation>Eine Bitrate gibt jeder Sekunde des Videos gleich viele Bits. Qualität gibt stattdessen jedem Bild die gleiche Qualität: Ruhige Szenen ergeben kleine Dateien, bewegte bekommen die Bits, die sie brauchen, und keine Datei geht über das hinaus, was das Telefon abspielen kann.</translation>
    </message>
    <message>
        <source>Burns the subtitle track in this language into the picture where a file has one; a file&apos;s own choice in its Choose… dialog comes first. Type any ISO 639 code, e.g. en, eng.</source>
        <translation>Brennt die Untertitelspur in dieser Sprache ins Bild, wo eine Datei eine hat; die eigene Wahl einer Datei in ihrem Dialog „Auswählen…“ geht vor. Jeder ISO-639-Code ist möglich, z. B. en, eng.</translation>
    </message>
</context>
<context>
    <name>SizePlan</name>
    <message>
        <source>%1, %2 fps</source>
        <translation>%1, %2 Bilder/s</translation>
    </message>
    <message>
        <source>fits %1 at %2</source>
        <translation>passt unter %1 mit %2</translation>
    </message>
    <message>
        <source>under %1 at the highest bit rate, about %2: %3</source>
        <translation>unter %1 bei der höchsten Bitrate, etwa %2: %3</translation>
    </message>
    <message>
        <source>too long for %1 even at %2: at most %3 fits</source>
        <translation>zu lang für %1 selbst mit %2: höchstens %3 passt</translation>
    </message>
    <message>
        <source>the length of the file is unknown, so no size limit can be kept</source>
        <translation>die Länge der Datei ist unbekannt, daher kann keine Größengrenze eingehalten werden</translation>
    </message>
    <message>
        <source>%1 is too small for this file: even at %2 it needs about %3</source>
        <translation>%1 ist zu klein für diese Datei: selbst mit %2 braucht sie etwa %3</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source>%1 kB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n Byte</numerusform>
            <numerusform>%n Byte</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SourceFilesPage</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Est. size</source>
        <translation>Größe (ca.)</translation>
    </message>
    <message>
        <source>a folder without video files</source>
        <translation>ein Ordner ohne Videodateien</translation>
    </message>
    <message>
        <source>All Video Formats (all types)</source>
        <translation>Alle Videoformate (alle Typen)</translation>
    </message>
    <message>
        <source>MPEG Video (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</source>
        <translation>MPEG-Video (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</translation>
    </message>
    <message>
        <source>Video for Windows (*.avi)</source>
        <translation>Video für Windows (*.avi)</translation>
    </message>
    <message>
        <source>Window Media Video (*.asf;*.wmv;*.asx)</source>
        <translation>Windows-Media-Video (*.asf;*.wmv;*.asx)</translation>
    </message>
    <message>
        <source>Digital Video (*.dv)</source>
        <translation>Digital Video (*.dv)</translation>
    </message>
    <message>
        <source>Real Media Files (*.rm;*.rmvb)</source>
        <translation>Real-Media-Dateien (*.rm;*.rmvb)</translation>
    </message>
    <message>
        <source>QuickTime Movie (*.mov;*.qt;*.mp4)</source>
        <translation>QuickTime-Film (*.mov;*.qt;*.mp4)</translation>
    </message>
    <message>
        <source>3GP Video (*.3gp;*.3gp2;*.3g2;*.3gpp)</source>
        <translation>3GP-Video (*.3gp;*.3gp2;*.3g2;*.3gpp)</translation>
    </message>
    <message>
        <source>MPEG-4 Video (*.m4v)</source>
        <translation>MPEG-4-Video (*.m4v)</translation>
    </message>
    <message>
        <source>Matroska and WebM Video (*.mkv;*.webm)</source>
        <translation>Matroska- und WebM-Video (*.mkv;*.webm)</translation>
    </message>
    <message>
        <source>Flash Video (*.flv;*.f4v)</source>
        <translation>Flash-Video (*.flv;*.f4v)</translation>
    </message>
    <message>
        <source>Ogg Video (*.ogv)</source>
        <translation>Ogg-Video (*.ogv)</translation>
    </message>
    <message>
        <source>MPEG Transport Stream (*.ts;*.mts;*.m2ts;*.m2t)</source>
        <translation>MPEG-Transportstrom (*.ts;*.mts;*.m2ts;*.m2t)</translation>
    </message>
    <message>
        <source>Other Video (*.m2v;*.mxf;*.nut;*.divx)</source>
        <translation>Andere Videos (*.m2v;*.mxf;*.nut;*.divx)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>No file is ticked for converting.

Tick the boxes of the files to convert in the list of the first page (files converted already are unticked).</source>
        <translation>Keine Datei ist zum Umwandeln angehakt.

Haken Sie in der Liste der ersten Seite die Kästchen der Dateien an, die umgewandelt werden sollen (schon umgewandelte Dateien sind nicht angehakt).</translation>
    </message>
    <message numerus="yes">
        <source>Estimated size of the %n ticked file(s): %1</source>
        <translation>
            <numerusform>Geschätzte Größe der angehakten Datei: %1</numerusform>
            <numerusform>Geschätzte Größe der %n angehakten Dateien: %1</numerusform>
        </translation>
    </message>
    <message>
        <source> (and %1 of unknown length)</source>
        <translation> (und %1 mit unbekannter Länge)</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) cannot be read as a video and were not added:</source>
        <translation>
            <numerusform>Diese Datei lässt sich nicht als Video lesen und wurde nicht hinzugefügt:</numerusform>
            <numerusform>Diese Dateien lassen sich nicht als Videos lesen und wurden nicht hinzugefügt:</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen…</translation>
    </message>
    <message>
        <source>Drop video files or folders here, or add them with &quot;Add&quot;.</source>
        <translation>Ziehen Sie Videodateien oder Ordner hierher oder fügen Sie sie mit „Hinzufügen“ hinzu.</translation>
    </message>
    <message>
        <source>cannot fit</source>
        <translation>passt nicht</translation>
    </message>
</context>
</TS>
