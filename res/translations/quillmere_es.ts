<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>BatchProgress</name>
    <message numerus="yes">
        <source>%1 of %n file(s) done</source>
        <translation>
            <numerusform>%1 de %n archivo terminado</numerusform>
            <numerusform>%1 de %n archivos terminados</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 con error</translation>
    </message>
    <message>
        <source>%1 stopped</source>
        <translation>%1 detenido(s)</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 omitido(s)</translation>
    </message>
    <message>
        <source>%1 not started</source>
        <translation>%1 sin empezar</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>quedan unos %1</translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>No file was converted into %1</source>
        <translation>No se convirtió ningún archivo en %1</translation>
    </message>
    <message numerus="yes">
        <source>None of the %n file(s) could be converted.</source>
        <translation>
            <numerusform>No se pudo convertir el archivo.</numerusform>
            <numerusform>No se pudo convertir ninguno de los %n archivos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were converted into %1</source>
        <translation>
            <numerusform>Se convirtió %n archivo en %1</numerusform>
            <numerusform>Se convirtieron %n archivos en %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s) were converted into %2</source>
        <translation>
            <numerusform>Convertidos en %2: %1 de %n archivo</numerusform>
            <numerusform>Convertidos en %2: %1 de %n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were skipped: their phone files were already there.</source>
        <translation>
            <numerusform>Se omitió %n archivo: su archivo para el teléfono ya existía.</numerusform>
            <numerusform>Se omitieron %n archivos: sus archivos para el teléfono ya existían.</numerusform>
        </translation>
    </message>
    <message>
        <source>The conversion of this file failed.</source>
        <translation>La conversión de este archivo falló.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be converted:</source>
        <translation>
            <numerusform>No se pudo convertir este archivo:</numerusform>
            <numerusform>No se pudieron convertir estos archivos:</numerusform>
        </translation>
    </message>
    <message>
        <source>Double-click a failed row to read its log.</source>
        <translation>Haga doble clic en una fila con error para leer su registro.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>y %n más</numerusform>
            <numerusform>y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — %2 of %3</source>
        <translation>%1 — %2 de %3</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>%1, beside an older %2</source>
        <translation>%1, junto al archivo anterior %2</translation>
    </message>
</context>
<context>
    <name>CellListCtrl</name>
    <message>
        <source>There are no items to show in this view.</source>
        <translation>No hay elementos que mostrar en esta vista.</translation>
    </message>
</context>
<context>
    <name>Choices</name>
    <message>
        <source>Same as source</source>
        <translation>Igual que el origen</translation>
    </message>
    <message>
        <source>Always landscape</source>
        <translation>Siempre horizontal</translation>
    </message>
    <message>
        <source>LetterBox</source>
        <translation>Con bandas</translation>
    </message>
    <message>
        <source>Pan &amp; Scan</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Estirar</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conservar ambos</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Estéreo</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>24 (Film)</source>
        <translation>24 (cine)</translation>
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
        <translation>idioma desconocido</translation>
    </message>
    <message numerus="yes">
        <source>%n channel(s)</source>
        <translation>
            <numerusform>%n canal</numerusform>
            <numerusform>%n canales</numerusform>
        </translation>
    </message>
    <message>
        <source>commentary</source>
        <translation>comentario</translation>
    </message>
    <message>
        <source>for the hard of hearing</source>
        <translation>para personas con discapacidad auditiva</translation>
    </message>
    <message>
        <source>default</source>
        <translation>predeterminada</translation>
    </message>
    <message>
        <source>Choose what to convert</source>
        <translation>Elegir qué convertir</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Inicio:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Fin:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>Sound track:</source>
        <translation>Pista de audio:</translation>
    </message>
    <message>
        <source>Give the times as seconds, minutes:seconds or hours:minutes:seconds.</source>
        <translation>Indique los tiempos en segundos, minutos:segundos u horas:minutos:segundos.</translation>
    </message>
    <message>
        <source>The start is past the end of the file (%1).</source>
        <translation>El inicio está después del final del archivo (%1).</translation>
    </message>
    <message>
        <source>The end must come after the start.</source>
        <translation>El fin debe estar después del inicio.</translation>
    </message>
    <message>
        <source>Length of the part: %1</source>
        <translation>Duración del fragmento: %1</translation>
    </message>
    <message>
        <source>(no picture)</source>
        <translation>(sin imagen)</translation>
    </message>
    <message>
        <source>forced</source>
        <translation>forzados</translation>
    </message>
    <message>
        <source>Subtitles:</source>
        <translation>Subtítulos:</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Archivo: %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
</context>
<context>
    <name>ConversionPage</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Sin empezar</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversión terminada</translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation>&amp;Abrir carpeta</translation>
    </message>
    <message>
        <source>This desktop has no program that opens the folder (xdg-open from xdg-utils opens it where it is installed). The folder is:

%1</source>
        <translation>Este escritorio no tiene ningún programa que abra la carpeta (xdg-open, de xdg-utils, la abre donde está instalado). La carpeta es:

%1</translation>
    </message>
    <message>
        <source>This desktop has no program that opens the log (xdg-open from xdg-utils opens it where it is installed). The log is:

%1</source>
        <translation>Este escritorio no tiene ningún programa que abra el registro (xdg-open, de xdg-utils, lo abre donde está instalado). El registro es:

%1</translation>
    </message>
    <message>
        <source>Open &amp;log</source>
        <translation>Abrir el &amp;registro</translation>
    </message>
    <message>
        <source>Stop converting and quit?</source>
        <translation>¿Detener la conversión y salir?</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Atrás</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Siguiente &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Finalizar</translation>
    </message>
    <message>
        <source>Step 1 of 3: Choose the videos to convert</source>
        <translation>Paso 1 de 3: elija los vídeos que convertir</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Aña&amp;dir</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Quitar</translation>
    </message>
    <message>
        <source>Step 2 of 3: Choose how the phone files are made</source>
        <translation>Paso 2 de 3: elija cómo se crean los archivos</translation>
    </message>
    <message>
        <source>&amp;Output folder:</source>
        <translation>&amp;Carpeta destino:</translation>
    </message>
    <message>
        <source>File for&amp;mat:</source>
        <translation>For&amp;mato:</translation>
    </message>
    <message>
        <source>If a file e&amp;xists:</source>
        <translation>Si e&amp;xiste:</translation>
    </message>
    <message>
        <source>Fi&amp;les at once:</source>
        <translation>Simu&amp;ltáneos:</translation>
    </message>
    <message>
        <source>Audio settings</source>
        <translation>Ajustes de audio</translation>
    </message>
    <message>
        <source>A&amp;udio format:</source>
        <translation>Formato au&amp;dio:</translation>
    </message>
    <message>
        <source>Sample &amp;rate:</source>
        <translation>M&amp;uestreo:</translation>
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
        <translation>kbps</translation>
    </message>
    <message>
        <source>&amp;Vol:</source>
        <translation>&amp;Vol:</translation>
    </message>
    <message>
        <source>Video settings</source>
        <translation>Ajustes de vídeo</translation>
    </message>
    <message>
        <source>&amp;Dimension:</source>
        <translation>&amp;Tamaño:</translation>
    </message>
    <message>
        <source>Fram&amp;e rate:</source>
        <translation>F&amp;otogramas:</translation>
    </message>
    <message>
        <source>B&amp;it rate:</source>
        <translation>B&amp;itrate:</translation>
    </message>
    <message>
        <source>&amp;Zoom mode:</source>
        <translation>Modo &amp;zoom:</translation>
    </message>
    <message>
        <source>Orient&amp;ation:</source>
        <translation>Orientación:</translation>
    </message>
    <message>
        <source>&amp;Keep under:</source>
        <translation>&amp;Hasta:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Step 3 of 3: Convert</source>
        <translation>Paso 3 de 3: convertir</translation>
    </message>
    <message>
        <source>Conversion list:</source>
        <translation>Lista de conversiones:</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>(C) 2026 The Quillmere developers</source>
        <translation>(C) 2026 Los desarrolladores de Quillmere</translation>
    </message>
    <message>
        <source>Phone videos as 3GP (MPEG-4)</source>
        <translation>Vídeos para teléfono en 3GP (MPEG-4)</translation>
    </message>
    <message>
        <source>and MP4 (H.264)</source>
        <translation>y en MP4 (H.264)</translation>
    </message>
    <message>
        <source>License: GNU GPL, version 3 or later</source>
        <translation>Licencia: GNU GPL, versión 3 o posterior</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Preajuste:</translation>
    </message>
    <message>
        <source>Save as preset…</source>
        <translation>Guardar como…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renombrar…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Preferred lan&amp;guage:</source>
        <translation>Idioma p&amp;referido:</translation>
    </message>
    <message>
        <source>Preferred subtitle language (&amp;J):</source>
        <translation>Idioma de subtítulos (&amp;J):</translation>
    </message>
    <message>
        <source>Crop black bars:</source>
        <translation>Recortar bandas negras:</translation>
    </message>
    <message>
        <source>Sele&amp;ct ...</source>
        <translation>&amp;Examinar...</translation>
    </message>
    <message>
        <source>C&amp;hannel:</source>
        <translation>Ca&amp;nales:</translation>
    </message>
    <message>
        <source>Even out loudne&amp;ss</source>
        <translation>I&amp;gualar el volumen</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>Completed</source>
        <translation>Terminado</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Omitido</translation>
    </message>
    <message>
        <source>Completed with a warning</source>
        <translation>Terminado con un aviso</translation>
    </message>
</context>
<context>
    <name>PicturePreview</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
</context>
<context>
    <name>PresetChooser</name>
    <message>
        <source>No preset</source>
        <translation>Sin preajuste</translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation>%1 (modificado)</translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation>Guardar como preajuste</translation>
    </message>
    <message>
        <source>Name of the preset:</source>
        <translation>Nombre del preajuste:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a built-in preset, which cannot be changed. Please choose another name.</source>
        <translation>«%1» es un preajuste integrado, que no se puede cambiar. Elija otro nombre, por favor.</translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation>Renombrar el preajuste</translation>
    </message>
    <message>
        <source>New name of the preset:</source>
        <translation>Nuevo nombre del preajuste:</translation>
    </message>
    <message>
        <source>There is already a preset named &quot;%1&quot;. Please choose another name.</source>
        <translation>Ya existe un preajuste llamado «%1». Elija otro nombre, por favor.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Feature phone: 3GP 176 x 144</source>
        <translation>Teléfono básico: 3GP 176 x 144</translation>
    </message>
    <message>
        <source>Feature phone: 3GP 320 x 240</source>
        <translation>Teléfono básico: 3GP 320 x 240</translation>
    </message>
    <message>
        <source>Old 3G phone (CDMA): 3GPP2</source>
        <translation>Teléfono 3G antiguo (CDMA): 3GPP2</translation>
    </message>
    <message>
        <source>Smartphone: MP4 720p</source>
        <translation>Smartphone: MP4 720p</translation>
    </message>
    <message>
        <source>Smartphone: MP4 480p (small files)</source>
        <translation>Smartphone: MP4 480p (archivos pequeños)</translation>
    </message>
    <message>
        <source>Messenger: MP4 under 16 MB</source>
        <translation>Mensajería: MP4 de menos de 16 MB</translation>
    </message>
    <message>
        <source>E-mail: MP4 under 25 MB</source>
        <translation>Correo electrónico: MP4 de menos de 25 MB</translation>
    </message>
    <message>
        <source>Chat: MP4 under 10 MB</source>
        <translation>Chat: MP4 de menos de 10 MB</translation>
    </message>
    <message>
        <source>Picture message: 3GP under 300 KB</source>
        <translation>Mensaje multimedia: 3GP de menos de 300 KB</translation>
    </message>
</context>
<context>
    <name>PreviewCaption</name>
    <message>
        <source>bands above and below</source>
        <translation>bandas arriba y abajo</translation>
    </message>
    <message>
        <source>bands at the sides</source>
        <translation>bandas a los lados</translation>
    </message>
    <message>
        <source>sides cut off</source>
        <translation>lados recortados</translation>
    </message>
    <message>
        <source>top and bottom cut off</source>
        <translation>arriba y abajo recortados</translation>
    </message>
    <message>
        <source>shape changed to fit</source>
        <translation>forma ajustada</translation>
    </message>
    <message>
        <source>whole picture</source>
        <translation>imagen completa</translation>
    </message>
    <message>
        <source>%1 x %2: %3</source>
        <translation>%1 x %2: %3</translation>
    </message>
    <message>
        <source>black bars cropped</source>
        <translation>bandas negras recortadas</translation>
    </message>
</context>
<context>
    <name>QualityLevels</name>
    <message>
        <source>Compact</source>
        <translation>Compacta</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Muy alta</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>The converted files cannot be written to this folder:

%1
(%2)</source>
        <translation>Los archivos convertidos no se pueden escribir en esta carpeta:

%1
(%2)</translation>
    </message>
    <message>
        <source>No picture can be read from this file (%1).</source>
        <translation>No se puede leer ninguna imagen de este archivo (%1).</translation>
    </message>
    <message>
        <source>Every file comes out no larger than this. KB = 1000 bytes, MB = 1,000,000 bytes; type another size, e.g. 2.5 MB or 800 KB.</source>
        <translation>Ningún archivo superará este tamaño. KB = 1000 bytes, MB = 1 000 000 bytes; escriba otro tamaño, p. ej. 2,5 MB u 800 KB.</translation>
    </message>
    <message>
        <source>KB = 1000 bytes, MB = 1,000,000 bytes.</source>
        <translation>KB = 1000 bytes, MB = 1 000 000 bytes.</translation>
    </message>
    <message>
        <source>Type a size such as 800 KB or 2.5 MB.</source>
        <translation>Escriba un tamaño como 800 KB o 2,5 MB.</translation>
    </message>
    <message>
        <source>The limit sets the video bit rate of each file.</source>
        <translation>El límite fija la tasa de bits de vídeo de cada archivo.</translation>
    </message>
    <message>
        <source>Tick a file on the first page to see its picture here.</source>
        <translation>Marque un archivo en la primera página para ver aquí su imagen.</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>Leyendo la imagen...</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file size. Type it as 800 KB, 2.5 MB or 1.5 GB (KB = 1000 bytes, MB = 1,000,000 bytes), or choose &quot;%2&quot;.</source>
        <translation>«%1» no es un tamaño de archivo. Escríbalo como 800 KB, 2,5 MB o 1,5 GB (KB = 1000 bytes, MB = 1 000 000 bytes), o elija «%2».</translation>
    </message>
    <message>
        <source>Please choose the folder to output!</source>
        <translation>¡Elija la carpeta de destino!</translation>
    </message>
    <message>
        <source>The file&apos;s default</source>
        <translation>Pista predeterminada del archivo</translation>
    </message>
    <message>
        <source>The sound track in this language where a file has one, else the file&apos;s default track. Type any ISO 639 code, e.g. fr, fre or fra.</source>
        <translation>La pista de audio en este idioma cuando el archivo tenga una; si no, la pista predeterminada del archivo. Escriba cualquier código ISO 639, p. ej. fr, fre o fra.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Quality: %1</source>
        <translation>Calidad: %1</translation>
    </message>
    <message>
        <source>A bit rate gives every second of the video the same number of bits. Quality gives every picture the same quality instead: still scenes make small files, busy ones get the bits they need, and no file goes beyond what the phone can play.</source>
        <translation>Una tasa de bits da a cada segundo del vídeo el mismo número de bits. La calidad da en cambio a cada imagen la misma calidad: las escenas quietas dan archivos pequeños, las animadas reciben los bits que necesitan y ningún archivo supera lo que el teléfono puede reproducir.</translation>
    </message>
    <message>
        <source>Burns the subtitle track in this language into the picture where a file has one; a file&apos;s own choice in its Choose… dialog comes first. Type any ISO 639 code, e.g. en, eng.</source>
        <translation>Graba en la imagen la pista de subtítulos en este idioma cuando un archivo la tiene; la elección propia del archivo en su diálogo «Elegir…» tiene prioridad. Escriba cualquier código ISO 639, p. ej. en, eng.</translation>
    </message>
</context>
<context>
    <name>SizePlan</name>
    <message>
        <source>%1, %2 fps</source>
        <translation>%1, %2 fps</translation>
    </message>
    <message>
        <source>fits %1 at %2</source>
        <translation>cabe en %1 con %2</translation>
    </message>
    <message>
        <source>under %1 at the highest bit rate, about %2: %3</source>
        <translation>por debajo de %1 con la tasa de bits más alta, unos %2: %3</translation>
    </message>
    <message>
        <source>too long for %1 even at %2: at most %3 fits</source>
        <translation>demasiado largo para %1 incluso con %2: caben %3 como máximo</translation>
    </message>
    <message>
        <source>the length of the file is unknown, so no size limit can be kept</source>
        <translation>se desconoce la duración del archivo, así que no se puede respetar ningún límite de tamaño</translation>
    </message>
    <message>
        <source>%1 is too small for this file: even at %2 it needs about %3</source>
        <translation>%1 es demasiado pequeño para este archivo: incluso con %2 necesita unos %3</translation>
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
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SourceFilesPage</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Est. size</source>
        <translation>Tamaño est.</translation>
    </message>
    <message>
        <source>a folder without video files</source>
        <translation>una carpeta sin archivos de vídeo</translation>
    </message>
    <message>
        <source>All Video Formats (all types)</source>
        <translation>Todos los formatos de vídeo (todos los tipos)</translation>
    </message>
    <message>
        <source>MPEG Video (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</source>
        <translation>Vídeo MPEG (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</translation>
    </message>
    <message>
        <source>Video for Windows (*.avi)</source>
        <translation>Vídeo para Windows (*.avi)</translation>
    </message>
    <message>
        <source>Window Media Video (*.asf;*.wmv;*.asx)</source>
        <translation>Vídeo de Windows Media (*.asf;*.wmv;*.asx)</translation>
    </message>
    <message>
        <source>Digital Video (*.dv)</source>
        <translation>Vídeo digital DV (*.dv)</translation>
    </message>
    <message>
        <source>Real Media Files (*.rm;*.rmvb)</source>
        <translation>Archivos Real Media (*.rm;*.rmvb)</translation>
    </message>
    <message>
        <source>QuickTime Movie (*.mov;*.qt;*.mp4)</source>
        <translation>Película QuickTime (*.mov;*.qt;*.mp4)</translation>
    </message>
    <message>
        <source>3GP Video (*.3gp;*.3gp2;*.3g2;*.3gpp)</source>
        <translation>Vídeo 3GP (*.3gp;*.3gp2;*.3g2;*.3gpp)</translation>
    </message>
    <message>
        <source>MPEG-4 Video (*.m4v)</source>
        <translation>Vídeo MPEG-4 (*.m4v)</translation>
    </message>
    <message>
        <source>Matroska and WebM Video (*.mkv;*.webm)</source>
        <translation>Vídeo Matroska y WebM (*.mkv;*.webm)</translation>
    </message>
    <message>
        <source>Flash Video (*.flv;*.f4v)</source>
        <translation>Vídeo Flash (*.flv;*.f4v)</translation>
    </message>
    <message>
        <source>Ogg Video (*.ogv)</source>
        <translation>Vídeo Ogg (*.ogv)</translation>
    </message>
    <message>
        <source>MPEG Transport Stream (*.ts;*.mts;*.m2ts;*.m2t)</source>
        <translation>Flujo de transporte MPEG (*.ts;*.mts;*.m2ts;*.m2t)</translation>
    </message>
    <message>
        <source>Other Video (*.m2v;*.mxf;*.nut;*.divx)</source>
        <translation>Otros vídeos (*.m2v;*.mxf;*.nut;*.divx)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>No file is ticked for converting.

Tick the boxes of the files to convert in the list of the first page (files converted already are unticked).</source>
        <translation>No hay ningún archivo marcado para convertir.

Marque las casillas de los archivos que desea convertir en la lista de la primera página (los archivos ya convertidos están desmarcados).</translation>
    </message>
    <message numerus="yes">
        <source>Estimated size of the %n ticked file(s): %1</source>
        <translation>
            <numerusform>Tamaño estimado del archivo marcado: %1</numerusform>
            <numerusform>Tamaño estimado de los %n archivos marcados: %1</numerusform>
        </translation>
    </message>
    <message>
        <source> (and %1 of unknown length)</source>
        <translation> (y %1 de duración desconocida)</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) cannot be read as a video and were not added:</source>
        <translation>
            <numerusform>Este archivo no se puede leer como vídeo y no se añadió:</numerusform>
            <numerusform>Estos archivos no se pueden leer como vídeos y no se añadieron:</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Elegir…</translation>
    </message>
    <message>
        <source>Drop video files or folders here, or add them with &quot;Add&quot;.</source>
        <translation>Arrastre aquí archivos de vídeo o carpetas, o añádalos con «Añadir».</translation>
    </message>
    <message>
        <source>cannot fit</source>
        <translation>no cabe</translation>
    </message>
</context>
</TS>
