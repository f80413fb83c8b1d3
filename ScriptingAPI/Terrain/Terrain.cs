using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A terrain in the scene: a behaviour that keeps every drawing setting itself and pushes them
    // into its native instance, made when first needed.
    public sealed class Terrain : MonoBehaviour
    {
        // Stored with the scene, so that a terrain placed in a level keeps its data and settings.
        [SerializeField] TerrainData m_TerrainData;
        [SerializeField] Material m_MaterialTemplate;
        [SerializeField] float m_TreeDistance = 5000.0f;
        [SerializeField] float m_TreeBillboardDistance = 50.0f;
        [SerializeField] float m_TreeCrossFadeLength = 5.0f;
        [SerializeField] int m_TreeMaximumFullLODCount = 50;
        [SerializeField] float m_DetailObjectDistance = 80.0f;
        [SerializeField] float m_DetailObjectDensity = 1.0f;
        [SerializeField] float m_HeightmapPixelError = 5.0f;
        [SerializeField] float m_SplatMapDistance = 1000.0f;
        [SerializeField] int m_HeightmapMaximumLOD = 0;
        [SerializeField] bool m_CastShadows = true;
        [SerializeField] int m_LightmapIndex = -1;
        [SerializeField] int m_LightmapSize = 1024;
        [SerializeField] bool m_DrawTreesAndFoliage = true;
        [SerializeField] bool m_CollectDetailPatches = true;
        IntPtr m_TerrainInstance;

        IntPtr InstanceObject
        {
            get
            {
                MakeSureObjectIsAlive();
                if (m_TerrainInstance == IntPtr.Zero)
                {
                    m_TerrainInstance = Construct();
                    Internal_SetTerrainData(m_TerrainInstance, m_TerrainData);
                    Internal_SetTreeDistance(m_TerrainInstance, m_TreeDistance);
                    Internal_SetTreeBillboardDistance(m_TerrainInstance, m_TreeBillboardDistance);
                    Internal_SetTreeCrossFadeLength(m_TerrainInstance, m_TreeCrossFadeLength);
                    Internal_SetTreeMaximumFullLODCount(m_TerrainInstance, m_TreeMaximumFullLODCount);
                    Internal_SetDetailObjectDistance(m_TerrainInstance, m_DetailObjectDistance);
                    Internal_SetDetailObjectDensity(m_TerrainInstance, m_DetailObjectDensity);
                    Internal_SetHeightmapPixelError(m_TerrainInstance, m_HeightmapPixelError);
                    Internal_SetBasemapDistance(m_TerrainInstance, m_SplatMapDistance);
                    Internal_SetHeightmapMaximumLOD(m_TerrainInstance, m_HeightmapMaximumLOD);
                    Internal_SetCastShadows(m_TerrainInstance, m_CastShadows);
                    Internal_SetLightmapIndex(m_TerrainInstance, m_LightmapIndex);
                    Internal_SetLightmapSize(m_TerrainInstance, m_LightmapSize);
                    Internal_SetDrawTreesAndFoliage(m_TerrainInstance, m_DrawTreesAndFoliage);
                    Internal_SetCollectDetailPatches(m_TerrainInstance, m_CollectDetailPatches);
                    Internal_SetMaterialTemplate(m_TerrainInstance, m_MaterialTemplate);
                }
                return m_TerrainInstance;
            }
        }

        // The cached value is the truth: a native value out of step is put back on every read.
        static bool Differs(float cached, float native) { return (double)cached != (double)native || double.IsNaN(cached); }

        public TerrainData terrainData
        {
            get { if (Internal_GetTerrainData(InstanceObject) != m_TerrainData) Internal_SetTerrainData(InstanceObject, m_TerrainData); return m_TerrainData; }
            set { m_TerrainData = value; Internal_SetTerrainData(InstanceObject, value); }
        }

        public Material materialTemplate
        {
            get { if (Internal_GetMaterialTemplate(InstanceObject) != m_MaterialTemplate) Internal_SetMaterialTemplate(InstanceObject, m_MaterialTemplate); return m_MaterialTemplate; }
            set { m_MaterialTemplate = value; Internal_SetMaterialTemplate(InstanceObject, value); }
        }

        public float treeDistance
        {
            get { if (Differs(m_TreeDistance, Internal_GetTreeDistance(InstanceObject))) Internal_SetTreeDistance(InstanceObject, m_TreeDistance); return m_TreeDistance; }
            set { m_TreeDistance = value; Internal_SetTreeDistance(InstanceObject, value); }
        }

        public float treeBillboardDistance
        {
            get { if (Differs(m_TreeBillboardDistance, Internal_GetTreeBillboardDistance(InstanceObject))) Internal_SetTreeBillboardDistance(InstanceObject, m_TreeBillboardDistance); return m_TreeBillboardDistance; }
            set { m_TreeBillboardDistance = value; Internal_SetTreeBillboardDistance(InstanceObject, value); }
        }

        public float treeCrossFadeLength
        {
            get { if (Differs(m_TreeCrossFadeLength, Internal_GetTreeCrossFadeLength(InstanceObject))) Internal_SetTreeCrossFadeLength(InstanceObject, m_TreeCrossFadeLength); return m_TreeCrossFadeLength; }
            set { m_TreeCrossFadeLength = value; Internal_SetTreeCrossFadeLength(InstanceObject, value); }
        }

        public int treeMaximumFullLODCount
        {
            get { if (m_TreeMaximumFullLODCount != Internal_GetTreeMaximumFullLODCount(InstanceObject)) Internal_SetTreeMaximumFullLODCount(InstanceObject, m_TreeMaximumFullLODCount); return m_TreeMaximumFullLODCount; }
            set { m_TreeMaximumFullLODCount = value; Internal_SetTreeMaximumFullLODCount(InstanceObject, value); }
        }

        public float detailObjectDistance
        {
            get { if (Differs(m_DetailObjectDistance, Internal_GetDetailObjectDistance(InstanceObject))) Internal_SetDetailObjectDistance(InstanceObject, m_DetailObjectDistance); return m_DetailObjectDistance; }
            set { m_DetailObjectDistance = value; Internal_SetDetailObjectDistance(InstanceObject, value); }
        }

        public float detailObjectDensity
        {
            get { if (Differs(m_DetailObjectDensity, Internal_GetDetailObjectDensity(InstanceObject))) Internal_SetDetailObjectDensity(InstanceObject, m_DetailObjectDensity); return m_DetailObjectDensity; }
            set { m_DetailObjectDensity = value; Internal_SetDetailObjectDensity(InstanceObject, value); }
        }

        public float heightmapPixelError
        {
            get { if (Differs(m_HeightmapPixelError, Internal_GetHeightmapPixelError(InstanceObject))) Internal_SetHeightmapPixelError(InstanceObject, m_HeightmapPixelError); return m_HeightmapPixelError; }
            set { m_HeightmapPixelError = value; Internal_SetHeightmapPixelError(InstanceObject, value); }
        }

        public int heightmapMaximumLOD
        {
            get { if (m_HeightmapMaximumLOD != Internal_GetHeightmapMaximumLOD(InstanceObject)) Internal_SetHeightmapMaximumLOD(InstanceObject, m_HeightmapMaximumLOD); return m_HeightmapMaximumLOD; }
            set { m_HeightmapMaximumLOD = value; Internal_SetHeightmapMaximumLOD(InstanceObject, value); }
        }

        public float basemapDistance
        {
            get { if (Differs(m_SplatMapDistance, Internal_GetBasemapDistance(InstanceObject))) Internal_SetBasemapDistance(InstanceObject, m_SplatMapDistance); return m_SplatMapDistance; }
            set { m_SplatMapDistance = value; Internal_SetBasemapDistance(InstanceObject, value); }
        }

        [Obsolete("use basemapDistance")]
        public float splatmapDistance
        {
            get { return basemapDistance; }
            set { basemapDistance = value; }
        }

        public int lightmapIndex
        {
            get { if (m_LightmapIndex != Internal_GetLightmapIndex(InstanceObject)) Internal_SetLightmapIndex(InstanceObject, m_LightmapIndex); return m_LightmapIndex; }
            set { m_LightmapIndex = value; Internal_SetLightmapIndex(InstanceObject, value); }
        }

        internal void SetLightmapIndex(int value) { lightmapIndex = value; }

        internal void ShiftLightmapIndex(int offset) { lightmapIndex = offset + lightmapIndex; }

        public int lightmapSize
        {
            get { if (m_LightmapSize != Internal_GetLightmapSize(InstanceObject)) Internal_SetLightmapSize(InstanceObject, m_LightmapSize); return m_LightmapSize; }
            set { m_LightmapSize = value; Internal_SetLightmapSize(InstanceObject, value); }
        }

        public bool castShadows
        {
            get { if (m_CastShadows != Internal_GetCastShadows(InstanceObject)) Internal_SetCastShadows(InstanceObject, m_CastShadows); return m_CastShadows; }
            set { m_CastShadows = value; Internal_SetCastShadows(InstanceObject, value); }
        }

        public bool drawTreesAndFoliage
        {
            get { if (m_DrawTreesAndFoliage != Internal_GetDrawTreesAndFoliage(InstanceObject)) Internal_SetDrawTreesAndFoliage(InstanceObject, m_DrawTreesAndFoliage); return m_DrawTreesAndFoliage; }
            set { m_DrawTreesAndFoliage = value; Internal_SetDrawTreesAndFoliage(InstanceObject, value); }
        }

        public bool collectDetailPatches
        {
            get { if (m_CollectDetailPatches != Internal_GetCollectDetailPatches(InstanceObject)) Internal_SetCollectDetailPatches(InstanceObject, m_CollectDetailPatches); return m_CollectDetailPatches; }
            set { m_CollectDetailPatches = value; Internal_SetCollectDetailPatches(InstanceObject, value); }
        }

        public TerrainDrawFlags editorRenderFlags
        {
            get { return (TerrainDrawFlags)GetEditorRenderFlags(InstanceObject); }
            set { SetEditorRenderFlags(InstanceObject, (int)value); }
        }

        public float SampleHeight(Vector3 worldPosition) { return INTERNAL_CALL_Internal_SampleHeight(this, InstanceObject, ref worldPosition); }

        public void ApplyDelayedHeightmapModification() { Internal_ApplyDelayedHeightmapModification(InstanceObject); }

        public void AddTreeInstance(TreeInstance instance) { INTERNAL_CALL_Internal_AddTreeInstance(this, InstanceObject, ref instance); }

        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            Internal_SetNeighbors(InstanceObject, left != null ? left.InstanceObject : IntPtr.Zero, top != null ? top.InstanceObject : IntPtr.Zero,
                                  right != null ? right.InstanceObject : IntPtr.Zero, bottom != null ? bottom.InstanceObject : IntPtr.Zero);
        }

        public Vector3 GetPosition() { Vector3 value; Internal_GetPosition(InstanceObject, out value); return value; }

        public void Flush() { Internal_Flush(InstanceObject); }

        internal void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_Internal_RemoveTrees(this, InstanceObject, ref position, radius, prototypeIndex);
        }

        void OnTerrainChanged(TerrainChangedFlags flags) { Internal_OnTerrainChanged(InstanceObject, flags); }

        void OnEnable() { Internal_OnEnable(InstanceObject); }

        void OnDisable() { Internal_OnDisable(InstanceObject); }

        void OnDestroy()
        {
            OnDisable();
            Cleanup(m_TerrainInstance);
            m_TerrainInstance = IntPtr.Zero;
        }

        public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
        {
            GameObject gameObject = new GameObject("Terrain", typeof(Terrain), typeof(TerrainCollider));
            gameObject.isStatic = true;
            Terrain terrain = gameObject.GetComponent(typeof(Terrain)) as Terrain;
            TerrainCollider collider = gameObject.GetComponent(typeof(TerrainCollider)) as TerrainCollider;
            collider.terrainData = assignTerrain;
            terrain.terrainData = assignTerrain;
            terrain.OnEnable();
            return gameObject;
        }

        static void ReconnectTerrainData()
        {
            List<Terrain> terrains = new List<Terrain>(activeTerrains);
            foreach (Terrain terrain in terrains)
            {
                if (terrain.terrainData == null)
                {
                    terrain.OnDisable();
                }
                else if (!terrain.terrainData.HasUser(terrain.gameObject))
                {
                    terrain.OnDisable();
                    terrain.OnEnable();
                }
            }
        }

        public static extern Terrain activeTerrain { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern Terrain[] activeTerrains { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void MakeSureObjectIsAlive();
        [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr Construct();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Cleanup(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetEditorRenderFlags(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetEditorRenderFlags(IntPtr terrainInstance, int flags);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern TerrainData Internal_GetTerrainData(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTerrainData(IntPtr terrainInstance, TerrainData data);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTreeDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTreeBillboardDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeBillboardDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetTreeCrossFadeLength(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeCrossFadeLength(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetTreeMaximumFullLODCount(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTreeMaximumFullLODCount(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetDetailObjectDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDetailObjectDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetDetailObjectDensity(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDetailObjectDensity(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetHeightmapPixelError(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHeightmapPixelError(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHeightmapMaximumLOD(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHeightmapMaximumLOD(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetBasemapDistance(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetBasemapDistance(IntPtr terrainInstance, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetLightmapIndex(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLightmapIndex(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetLightmapSize(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetLightmapSize(IntPtr terrainInstance, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetCastShadows(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetCastShadows(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Material Internal_GetMaterialTemplate(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetMaterialTemplate(IntPtr terrainInstance, Material material);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetDrawTreesAndFoliage(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetDrawTreesAndFoliage(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Internal_GetCollectDetailPatches(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetCollectDetailPatches(IntPtr terrainInstance, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float INTERNAL_CALL_Internal_SampleHeight(Terrain self, IntPtr terrainInstance, ref Vector3 worldPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ApplyDelayedHeightmapModification(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_AddTreeInstance(Terrain self, IntPtr terrainInstance, ref TreeInstance tree);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetNeighbors(IntPtr terrainInstance, IntPtr left, IntPtr top, IntPtr right, IntPtr bottom);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetPosition(IntPtr terrainInstance, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_Flush(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_RemoveTrees(Terrain self, IntPtr terrainInstance, ref Vector2 position, float radius, int prototypeIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_OnTerrainChanged(IntPtr terrainInstance, TerrainChangedFlags flags);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_OnEnable(IntPtr terrainInstance);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_OnDisable(IntPtr terrainInstance);
    }
}
